#pragma once
// The "Data" view: the table as a spreadsheet (DataTableModel), the buttons that prepare it
// (Filter, Compute, Recode, Missing Codes, Weight: preparation_dialogs.h), a status line that
// says what is shown ("344 rows, 8 variables", the filter and weight lines of a prepared table,
// the suggestion to weight a table of counts), and Undo and Redo. Every cell edit and every
// step is a command on the session's undo stack, so the Edit menu undoes them too; a value that
// does not fit its column, or a step with a fault, is refused and changes nothing.

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "analysis/statvar.h"

class QLabel;
class QLayout;
class QPushButton;
class QTableView;

namespace morvane {

class DataTableModel;
class PreparedTable;
class Session;
class StepDialog;
struct StepChange;

class DataView : public QWidget {
  Q_OBJECT

 public:
  DataView(QWidget* parent, Session& session);

  // The variables to show (the session's own objects) and the lines of the table's
  // preparation (a filter, a weight, a suggestion), shown under the table.
  void set_variables(std::vector<StatvarPtr> variables, std::vector<std::string> preparation_lines = {});

  // The table the step buttons prepare, and what to tell when its steps changed.
  void set_table(PreparedTable* table, std::function<void()> changed);
  // Cells and steps can be changed only while `allowed` says so (no worker reads the variables).
  void set_edit_guard(std::function<bool()> allowed);
  // Opens a step's window (the buttons do); an accepted change becomes an undo command.
  void open_step(StepDialog& dialog);
  // Makes an accepted step's change an undo command and does it.
  void apply(StepChange change);
  QPushButton* step_button(const QString& name) const;

  QTableView* table() const { return table_; }
  DataTableModel* model() const { return model_; }
  QLabel* status_line() const { return status_; }
  QPushButton* undo_button() const { return undo_button_; }
  QPushButton* redo_button() const { return redo_button_; }

 private:
  void edit_cell(const StatvarPtr& variable, size_t position, const Value& value);
  void show_status(const QString& problem = {});
  bool changes_allowed() const { return !allowed_ || allowed_(); }
  template <class Dialog>
  void add_step_button(QLayout* bar, const QString& text);

  Session& session_;
  DataTableModel* model_;
  QTableView* table_;
  QLabel* status_;
  QPushButton* undo_button_;
  QPushButton* redo_button_;
  std::vector<std::string> preparation_lines_;
  PreparedTable* prepared_ = nullptr;
  std::function<void()> prepared_changed_;
  std::function<bool()> allowed_;
  std::vector<QPushButton*> step_buttons_;
};

}  // namespace morvane
