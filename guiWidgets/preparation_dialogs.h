#pragma once
// The small windows that define the table's preparation steps: filters (built from a
// variable, an operator and a value, or typed as an expression; several kept by name and
// switched on and off), computed variables, recodes, missing-value codes and the case weight.
// Each edits a copy of the steps and closes only when the table accepts them
// (PreparedTable::preview); a fault is shown in the window, naming its place, and nothing
// changes.

#include <QDialog>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "session/prepared_table.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace morvane {

class Session;

// What an accepted window gives: the new steps, the variables they give, the command's name.
struct StepChange {
  prep::Preparation steps;
  PreparedVariables prepared;
  QString name;
};

class StepDialog : public QDialog {
  Q_OBJECT

 public:
  const std::optional<StepChange>& change() const { return change_; }
  QLabel* problem_label() const { return problem_; }
  // Checks the steps as OK does: closes with them, or shows the fault and stays.
  void try_accept();

 protected:
  StepDialog(QWidget* parent, const PreparedTable& table, const QString& title);
  // The steps with this window's change; throws prep::PrepError for a change that does not read.
  virtual prep::Preparation edited() const = 0;
  virtual QString step_name() const = 0;

  QFormLayout* form() const { return form_; }
  // A combo box of the table's variable names (`source`: the loaded ones, before any step).
  QComboBox* variable_box(const QString& accessible_name, bool source) const;

  const PreparedTable& table_;

 private:
  QFormLayout* form_;
  QLabel* problem_;
  std::optional<StepChange> change_;
};

class FilterDialog : public StepDialog {
  Q_OBJECT
 public:
  FilterDialog(QWidget* parent, const PreparedTable& table);
  QListWidget* filters() const { return list_; }
  QLineEdit* expression() const { return expression_; }
  // Appends "variable operator value" from the builder row to the expression, joined by "and".
  void add_condition();

 protected:
  prep::Preparation edited() const override;
  QString step_name() const override { return QStringLiteral("Filter"); }

 private:
  QListWidget* list_;
  QComboBox* join_;
  QComboBox* variable_;
  QComboBox* operator_;
  QLineEdit* value_;
  QLineEdit* name_;
  QLineEdit* expression_;
};

class ComputeDialog : public StepDialog {
  Q_OBJECT
 public:
  ComputeDialog(QWidget* parent, const PreparedTable& table);
  QLineEdit* name() const { return name_; }
  QLineEdit* expression() const { return expression_; }

 protected:
  prep::Preparation edited() const override;
  QString step_name() const override;

 private:
  QLineEdit* name_;
  QLineEdit* expression_;
};

class RecodeDialog : public StepDialog {
  Q_OBJECT
 public:
  RecodeDialog(QWidget* parent, const PreparedTable& table);
  QComboBox* variable() const { return variable_; }
  QLineEdit* rules() const { return rules_; }
  QLineEdit* target() const { return target_; }
  QCheckBox* reverse() const { return reverse_; }
  // The variable's categories in their order; moving one sets the variable's order of
  // categories, alone (no rules) or after the recode.
  QListWidget* categories() const { return categories_; }
  void move_category(int by);

 protected:
  prep::Preparation edited() const override;
  QString step_name() const override;

 private:
  void show_categories();
  std::vector<std::string> listed_order() const;

  QComboBox* variable_;
  QListWidget* categories_;
  std::vector<std::string> shown_order_;  // the order the list opened with
  QLineEdit* rules_;
  QCheckBox* others_missing_;
  QCheckBox* reverse_;
  QDoubleSpinBox* low_;
  QDoubleSpinBox* high_;
  QLineEdit* target_;
};

// The codes of one variable; those its statistics file declares are there from the start.
class MissingCodesDialog : public StepDialog {
  Q_OBJECT
 public:
  MissingCodesDialog(QWidget* parent, const PreparedTable& table);
  QComboBox* variable() const { return variable_; }
  QLineEdit* codes() const { return codes_; }
  // For a variable that shows value labels: which label each labelled code shows as.
  QLabel* labels_note() const { return labels_note_; }

 protected:
  prep::Preparation edited() const override;
  QString step_name() const override;

 private:
  void show_codes();
  QComboBox* variable_;
  QLineEdit* codes_;
  QLabel* labels_note_;
};

// The missing-value codes a freshly read statistics file declares (prep::declared_missing_codes)
// made the first step of the table's preparation: one command on the undo stack, so undo
// brings the coded values back, and the work still counts as unchanged. `changed` is told on
// later undo and redo, not now. Codes of a variable the table lacks are left out; returns the
// fault when the codes do not apply, and then changes nothing.
std::optional<std::string> take_declared_missing_codes(Session& session, PreparedTable& table,
                                                       std::map<std::string, prep::MissingCodes> codes,
                                                       const QString& file_name, std::function<void()> changed);

class WeightDialog : public StepDialog {
  Q_OBJECT
 public:
  WeightDialog(QWidget* parent, const PreparedTable& table);
  QComboBox* weight() const { return weight_; }

 protected:
  prep::Preparation edited() const override;
  QString step_name() const override;

 private:
  QComboBox* weight_;
};

}  // namespace morvane
