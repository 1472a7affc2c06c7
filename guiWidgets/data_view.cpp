/*
 * Shows the variables in a table, with buttons for preparation steps, undo and redo, and a status
 * text below. Changes take two ways, both ending as commands on the session's undo stack: a typed
 * cell goes from the model to edit_cell(), and an accepted step dialog goes through open_step() to
 * apply(). Changed cells come back through the session's variableChanged signal, while
 * prepared_changed_ tells the owner about a changed table. The step buttons stay disabled until
 * set_table() supplies a table.
 */
#include "guiWidgets/data_view.h"

#include <QAction>
#include <QUndoStack>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "guiWidgets/edited_variable.h"
#include "guiWidgets/data_table_model.h"
#include "guiWidgets/preparation_dialogs.h"
#include "guiWidgets/widget_kit.h"
#include "session/preparation_command.h"
#include "session/session.h"
#include "session/session_commands.h"

namespace morvane {

DataView::DataView(QWidget* parent, Session& session)
    : QWidget(parent), session_(session), model_(new DataTableModel(this)), table_(new QTableView(this)), status_(new QLabel(this)) {
  setAccessibleName(QStringLiteral("Data"));
  table_->setModel(model_);
  table_->setAccessibleName(QStringLiteral("Data table"));
  table_->setAlternatingRowColors(true);
  table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
  // Rows of one height, so a million rows scroll without measuring each.
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  table_->horizontalHeader()->setDefaultSectionSize(120);
  status_->setAccessibleName(QStringLiteral("Data status"));
  status_->setWordWrap(true);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

  undo_button_ = nav_button(QStringLiteral("Undo"), this);
  redo_button_ = nav_button(QStringLiteral("Redo"), this);
  QUndoStack& undo = session_.undo_stack();
  // The stack's signals report only later changes, so the present state is read once here.
  undo_button_->setEnabled(undo.canUndo());
  redo_button_->setEnabled(undo.canRedo());
  connect(undo_button_, &QPushButton::clicked, &undo, &QUndoStack::undo);
  connect(redo_button_, &QPushButton::clicked, &undo, &QUndoStack::redo);
  connect(&undo, &QUndoStack::canUndoChanged, undo_button_, &QPushButton::setEnabled);
  connect(&undo, &QUndoStack::canRedoChanged, redo_button_, &QPushButton::setEnabled);
  // The button's label stays the same; screen readers learn from the description which change
  // would be undone.
  connect(&undo, &QUndoStack::undoTextChanged, this, [this](const QString& text) {
    undo_button_->setAccessibleDescription(text.isEmpty() ? QString() : QStringLiteral("Undo ") + text);
  });
  // A cell edit or its undo, also from the Edit menu: the column shows its new cells.
  connect(&session_, &Session::variableChanged, this, [this](const StatvarPtr& v) {
    model_->variable_changed(v);
    show_status();
  });

  // Values arrive here already read as the column's kind and found to differ from the old cell.
  model_->set_edit_sink([this](const StatvarPtr& v, size_t position, const Value& value) { edit_cell(v, position, value); });
  connect(model_, &DataTableModel::editRefused, this, [this](const QString& message) { show_status(message); });

  auto* steps = new QHBoxLayout;
  add_step_button<FilterDialog>(steps, QStringLiteral("Filter…"));
  add_step_button<ComputeDialog>(steps, QStringLiteral("Compute…"));
  add_step_button<RecodeDialog>(steps, QStringLiteral("Recode…"));
  add_step_button<MissingCodesDialog>(steps, QStringLiteral("Missing Codes…"));
  add_step_button<WeightDialog>(steps, QStringLiteral("Weight…"));
  steps->addStretch(1);
  steps->addWidget(undo_button_);
  steps->addWidget(redo_button_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addLayout(steps);
  layout->addWidget(table_, 1);
  layout->addWidget(status_);
  show_status();
}

template <class Dialog>
void DataView::add_step_button(QLayout* bar, const QString& text) {
  auto* button = nav_button(text, this);
  // "Filter…" becomes "Filter", the name step_button() searches for.
  button->setAccessibleName(QString(text).remove(QStringLiteral("…")));
  button->setEnabled(false);  // until there is a table to prepare
  connect(button, &QPushButton::clicked, this, [this] {
    if (!prepared_) return;
    // The dialog is built at the click, so it works on the table set at that moment. It lives
    // until open_step() returns, which is why apply() takes its change by value.
    Dialog dialog(this, *prepared_);
    open_step(dialog);
  });
  bar->addWidget(button);
  step_buttons_.push_back(button);
}

// Takes the name without the ellipsis and gives null when no button has it.
QPushButton* DataView::step_button(const QString& text) const {
  for (auto* b : step_buttons_)
    if (b->accessibleName() == text) return b;
  return nullptr;
}

// The table is not owned: it must stay alive until another one or null is set. Null disables the
// step buttons.
void DataView::set_table(PreparedTable* table, std::function<void()> changed) {
  prepared_ = table;
  prepared_changed_ = std::move(changed);
  for (auto* b : step_buttons_) b->setEnabled(prepared_ != nullptr);
}

void DataView::open_step(StepDialog& dialog) {
  // Asked before the dialog opens, so nobody fills it in only to be turned away.
  if (!changes_allowed()) {
    show_status(QStringLiteral("wait until the running computation has finished."));
    return;
  }
  // A dialog can be accepted without holding a change, and dereferencing it then would be
  // undefined; nothing is pushed in that case.
  if (dialog.exec() == QDialog::Accepted && dialog.change()) apply(*dialog.change());
}

void DataView::apply(StepChange change) {
  // QUndoStack::push() runs the command's redo() at once, so no separate call makes the change.
  // The lambda reads prepared_changed_ when it is called, and so uses the callback of the latest
  // set_table().
  session_.undo_stack().push(new TablePreparationCommand(session_, *prepared_, change.name.toStdString(),
                                                         std::move(change.steps), std::move(change.prepared), [this] {
                                                           if (prepared_changed_) prepared_changed_();
                                                         }));
}

void DataView::set_variables(std::vector<StatvarPtr> variables, std::vector<std::string> preparation_lines) {
  preparation_lines_ = std::move(preparation_lines);
  // The model is filled before show_status(), which takes its counts from it.
  model_->set_variables(std::move(variables));
  show_status();
}

void DataView::set_edit_guard(std::function<bool()> allowed) {
  // The guard is kept here as well as in the model, which asks it for cell edits, so it must be
  // callable from both.
  allowed_ = allowed;
  model_->set_edit_guard(std::move(allowed));
}

void DataView::edit_cell(const StatvarPtr& variable, size_t position, const Value& value) {
  // A prepared table holds copies of the loaded cells, which the next step would make again.
  if (prepared_ && !prepared_->preparation().empty()) {
    show_status(QStringLiteral("cells can be edited while no preparation step is active (undo the steps first)."));
    return;
  }
  try {
    // The edit is made on a separate Statvar. If this throws, nothing has been pushed, and the
    // error text appears in the status.
    Statvar changed = with_edited_cell(*variable, position, value);
    session_.undo_stack().push(new VariableChangeCommand(session_, cell_edit_name(*variable, position), variable,
                                                         std::move(changed)));
  } catch (const std::exception& e) {
    show_status(q(e.what()));
  }
}

// Rebuilds the whole text: the counts, such as "1000 rows, 12 variables", then one line per
// preparation line, then the problem. A call without a problem drops the previous one, so the next
// successful edit clears an old refusal.
void DataView::show_status(const QString& problem) {
  QStringList lines;
  lines << QStringLiteral("%1 rows, %2 variables").arg(model_->rowCount()).arg(model_->columnCount());
  for (const auto& line : preparation_lines_) lines << q(line);
  if (!problem.isEmpty()) lines << QStringLiteral("Not changed: ") + problem;
  status_->setText(lines.join(QLatin1Char('\n')));
}

}  // namespace morvane
