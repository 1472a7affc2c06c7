#pragma once
// The "Data" view: the table as a spreadsheet (DataTableModel), a status line that says what
// is shown ("344 rows, 8 variables", and the filter and weight lines of a prepared table), and
// Undo and Redo for the cells typed into it. Every cell edit is an undoable command
// (CellEditCommand) on the view's undo stack; a value that does not fit its column is refused
// in the status line and changes nothing.

#include <QUndoStack>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "analysis/statvar.h"

class QLabel;
class QPushButton;
class QTableView;

namespace morvane {

class DataTableModel;

class DataView : public QWidget {
  Q_OBJECT

 public:
  explicit DataView(QWidget* parent = nullptr);

  // The variables to show (the same objects the other views hold) and the lines of the
  // table's preparation (a filter, a weight), shown under the table.
  void set_variables(std::vector<StatvarPtr> variables, std::vector<std::string> preparation_lines = {});

  // Cells can be edited only while `allowed` says so (no worker reads the variables).
  void set_edit_guard(std::function<bool()> allowed);

  QTableView* table() const { return table_; }
  DataTableModel* model() const { return model_; }
  QLabel* status_line() const { return status_; }
  QUndoStack& undo_stack() { return undo_; }
  QPushButton* undo_button() const { return undo_button_; }
  QPushButton* redo_button() const { return redo_button_; }

 signals:
  // A variable's cells changed by an edit or its undo: its descriptives and figure are new,
  // and the analyses made of it are out of date.
  void variableEdited(const StatvarPtr& variable);

 private:
  void edit_cell(const StatvarPtr& variable, size_t position, const Value& value);
  void show_status(const QString& problem = {});

  DataTableModel* model_;
  QTableView* table_;
  QLabel* status_;
  QPushButton* undo_button_;
  QPushButton* redo_button_;
  QUndoStack undo_;
  std::vector<std::string> preparation_lines_;
};

}  // namespace morvane
