/*
 * Collects changes to a table's preparation in modal dialogs, and turns the missing-value codes a
 * file declares into an undoable step. In each dialog, edited() copies the table's current steps
 * and changes the copy from the widgets. On OK the shared base previews that copy and, if this
 * works, keeps the steps, the computed variables and a step name together as the change; a
 * PrepError leaves the dialog open with its message. Declared codes need no dialog: they are
 * previewed the same way and pushed on the session's undo stack at once.
 */
#include "guiWidgets/preparation_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QKeySequence>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QUndoStack>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "data/prep/prep_error.h"
#include "data/prep/number_text.h"
#include "guiWidgets/widget_kit.h"
#include "plots/categories.h"
#include "session/preparation_command.h"
#include "session/session.h"

namespace morvane {
namespace {

QLineEdit* line_edit(QWidget* parent, const QString& accessible_name, const QString& placeholder = {}) {
  auto* edit = new QLineEdit(parent);
  edit->setAccessibleName(accessible_name);
  edit->setPlaceholderText(placeholder);
  return edit;
}

// A value as the expression language writes it: numbers plain, anything else in quotes.
QString literal(const QString& value) {
  // Text that reads as a number goes in bare, so 18 stays 18, while female becomes "female". A
  // quote inside the text is doubled, as it would otherwise end the literal early: say "hi" gives
  // "say ""hi""".
  if (prep::number_of_text(value.toStdString())) return value.trimmed();
  QString text = value;
  text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + text + QLatin1Char('"');
}

}  // namespace

StepDialog::StepDialog(QWidget* parent, const PreparedTable& table, const QString& title)
    : QDialog(parent), table_(table), form_(new QFormLayout), problem_(new QLabel(this)) {
  setWindowTitle(title);
  setAccessibleName(title);
  setModal(true);
  problem_->setAccessibleName(QStringLiteral("Problem"));
  problem_->setWordWrap(true);
  problem_->setStyleSheet(QStringLiteral("color: #a01010;"));
  problem_->hide();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setAccessibleName(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("Cancel"));
  // OK goes to try_accept, not accept, so the dialog closes only once the steps have been computed
  // without a PrepError.
  connect(buttons, &QDialogButtonBox::accepted, this, &StepDialog::try_accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  // form_ has no owner until it joins this layout. The derived constructors add their rows to it
  // afterwards, and these appear above the problem text and the buttons.
  layout->addLayout(form_);
  layout->addWidget(problem_);
  layout->addWidget(buttons);
  setMinimumWidth(520);
}

QComboBox* StepDialog::variable_box(const QString& accessible_name, bool source) const {
  // The box needs the dialog as a non-const parent, which then owns and deletes it.
  auto* box = new QComboBox(const_cast<StepDialog*>(this));
  box->setAccessibleName(accessible_name);
  // Filters and missing-value codes choose from table_.source(); recodes choose from
  // table_.variables().
  for (const auto& v : source ? table_.source() : table_.variables()) box->addItem(q(v->name));
  return box;
}

// Both edited() and the preview run inside the try: a PrepError from either skips change_ and
// accept(), so the user can correct the entry and press OK again. The preview must come before the
// steps are moved into change_; step_name() reads the widgets, so the move does not affect it.
void StepDialog::try_accept() {
  try {
    prep::Preparation steps = edited();
    PreparedVariables prepared = table_.preview(steps);
    change_ = StepChange{std::move(steps), std::move(prepared), step_name()};
    accept();
  } catch (const prep::PrepError& e) {
    problem_->setText(q(e.what()));
    problem_->show();
  }
}

// --- filters ---------------------------------------------------------------------------------

FilterDialog::FilterDialog(QWidget* parent, const PreparedTable& table)
    : StepDialog(parent, table, QStringLiteral("Filter Rows")),
      list_(new QListWidget(this)),
      join_(new QComboBox(this)),
      variable_(variable_box(QStringLiteral("Variable"), true)),
      operator_(new QComboBox(this)),
      value_(line_edit(this, QStringLiteral("Value"), QStringLiteral("female, 18, 2019-01-01"))),
      name_(line_edit(this, QStringLiteral("Filter name"), QStringLiteral("women"))),
      expression_(line_edit(this, QStringLiteral("Condition"), QStringLiteral("sex == \"female\" and age >= 18"))) {
  list_->setAccessibleName(QStringLiteral("Filters"));
  // The row's text is the link back to its filter: edited() builds the same name and expression
  // text to find it again, so the two formats must stay equal.
  for (const auto& f : table.preparation().filter.filters) {
    auto* item = new QListWidgetItem(q(f.name + ": " + f.expression), list_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(f.active ? Qt::Checked : Qt::Unchecked);
  }
  auto* remove = nav_button(QStringLiteral("Remove Filter"), this);
  // Deleting an item also takes it out of the list, and with no current item the delete does
  // nothing. The filter itself goes only when edited() rebuilds the filters from the remaining
  // rows.
  connect(remove, &QPushButton::clicked, this, [this] { delete list_->currentItem(); });
  join_->setAccessibleName(QStringLiteral("Keep rows that meet"));
  join_->addItems({QStringLiteral("every active filter"), QStringLiteral("any active filter")});
  // The order of the two entries matters to edited(), which reads index 0 as All and anything else
  // as Any.
  join_->setCurrentIndex(table.preparation().filter.join == prep::FilterJoin::All ? 0 : 1);
  operator_->setAccessibleName(QStringLiteral("Operator"));
  operator_->addItems({"==", "!=", "<", "<=", ">", ">="});
  auto* add = nav_button(QStringLiteral("Add Condition"), this);
  connect(add, &QPushButton::clicked, this, &FilterDialog::add_condition);
  auto* builder = new QHBoxLayout;
  builder->addWidget(variable_, 1);
  builder->addWidget(operator_);
  builder->addWidget(value_, 1);
  builder->addWidget(add);

  form()->addRow(QStringLiteral("Filters:"), list_);
  form()->addRow(QString(), remove);
  form()->addRow(QStringLiteral("Keep rows that meet:"), join_);
  auto* builder_label = new QLabel(QStringLiteral("New condition:"), this);
  builder_label->setBuddy(variable_);  // the row's first box, which names the variable
  form()->addRow(builder_label, builder);
  form()->addRow(QStringLiteral("Condition:"), expression_);
  form()->addRow(QStringLiteral("Name:"), name_);
}

// Changes the condition text only; the filter is made when OK calls edited(). With age >= 18
// already typed, choosing sex, == and female gives age >= 18 and sex == "female".
void FilterDialog::add_condition() {
  if (variable_->currentText().isEmpty() || value_->text().trimmed().isEmpty()) return;
  const QString condition = variable_->currentText() + ' ' + operator_->currentText() + ' ' + literal(value_->text());
  expression_->setText(expression_->text().trimmed().isEmpty() ? condition : expression_->text() + " and " + condition);
}

prep::Preparation FilterDialog::edited() const {
  prep::Preparation steps = table_.preparation();
  // Rebuilt in row order, so removed rows drop out. Two filters with the same text both match the
  // first one, yet each row keeps its own check state, because active is set on the copy.
  std::vector<prep::NamedFilter> kept;
  for (int row = 0; row < list_->count(); ++row) {
    const QString text = list_->item(row)->text();
    for (const auto& f : steps.filter.filters)
      if (q(f.name + ": " + f.expression) == text) {
        kept.push_back(f);
        kept.back().active = list_->item(row)->checkState() == Qt::Checked;
        break;
      }
  }
  steps.filter.filters = std::move(kept);
  steps.filter.join = join_->currentIndex() == 0 ? prep::FilterJoin::All : prep::FilterJoin::Any;
  // A filled condition adds one active filter; an empty one leaves just the changes to the list
  // and the join.
  if (const QString expression = expression_->text().trimmed(); !expression.isEmpty()) {
    QString name = name_->text().trimmed();
    // The count is taken after removals: with two filters kept, an unnamed new one becomes Filter
    // 3.
    if (name.isEmpty()) name = QStringLiteral("Filter %1").arg(steps.filter.filters.size() + 1);
    steps.filter.filters.push_back({name.toStdString(), expression.toStdString(), true});
  }
  return steps;
}

// --- computed variables ------------------------------------------------------------------------

ComputeDialog::ComputeDialog(QWidget* parent, const PreparedTable& table)
    : StepDialog(parent, table, QStringLiteral("Compute Variable")),
      name_(line_edit(this, QStringLiteral("New variable"), QStringLiteral("bmi"))),
      expression_(line_edit(this, QStringLiteral("Expression"), QStringLiteral("weight / (height / 100) ^ 2"))) {
  auto* help = new QLabel(
      QStringLiteral("Arithmetic, comparisons, and/or/not, if(c, a, b), log, exp, sqrt, abs, round, mean(a, b, ...), "
                     "sum(...), zscore(x), days(end - start), is_missing(x)."),
      this);
  help->setWordWrap(true);
  form()->addRow(QStringLiteral("Name:"), name_);
  form()->addRow(QStringLiteral("Expression:"), expression_);
  form()->addRow(QString(), help);
}

prep::Preparation ComputeDialog::edited() const {
  prep::Preparation steps = table_.preparation();
  // Goes after the computed variables already there. Name and expression are not checked here; a
  // PrepError from the preview is what keeps the dialog open.
  steps.computed.push_back({name_->text().trimmed().toStdString(), expression_->text().toStdString()});
  return steps;
}

QString ComputeDialog::step_name() const { return QStringLiteral("Compute ") + name_->text().trimmed(); }

// --- recodes -----------------------------------------------------------------------------------

RecodeDialog::RecodeDialog(QWidget* parent, const PreparedTable& table)
    : StepDialog(parent, table, QStringLiteral("Recode Variable")),
      variable_(variable_box(QStringLiteral("Variable"), false)),
      categories_(new QListWidget(this)),
      rules_(line_edit(this, QStringLiteral("Rules"), QStringLiteral("T=0   or   0..17=minor; 18..120=adult"))),
      others_missing_(new QCheckBox(QStringLiteral("Values no rule names become missing"), this)),
      reverse_(new QCheckBox(QStringLiteral("Reverse the scale (1..k becomes k..1)"), this)),
      low_(new QDoubleSpinBox(this)),
      high_(new QDoubleSpinBox(this)),
      target_(line_edit(this, QStringLiteral("New variable"), QStringLiteral("empty: recode in place"))) {
  for (auto* box : {low_, high_}) {
    // By default a QDoubleSpinBox stops at 0 and 99.99, which would clamp the ends of scales such
    // as -3 to 3 or 0 to 120.
    box->setRange(-1e9, 1e9);
    box->setDecimals(2);
  }
  low_->setAccessibleName(QStringLiteral("Lowest value"));
  high_->setAccessibleName(QStringLiteral("Highest value"));
  low_->setValue(1);
  high_->setValue(5);
  auto* scale = new QHBoxLayout;
  scale->addWidget(low_);
  scale->addWidget(new QLabel(QStringLiteral("to"), this));
  scale->addWidget(high_);
  categories_->setAccessibleName(QStringLiteral("Order of categories"));
  categories_->setMaximumHeight(140);
  auto* up = nav_button(QStringLiteral("Move Up"), this);
  auto* down = nav_button(QStringLiteral("Move Down"), this);
  up->setAccessibleName(QStringLiteral("Move Up"));
  down->setAccessibleName(QStringLiteral("Move Down"));
  up->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Up));
  down->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Down));
  connect(up, &QPushButton::clicked, this, [this] { move_category(-1); });
  connect(down, &QPushButton::clicked, this, [this] { move_category(1); });
  auto* moves = new QHBoxLayout;
  moves->addWidget(up);
  moves->addWidget(down);
  moves->addStretch();
  connect(variable_, &QComboBox::currentTextChanged, this, &RecodeDialog::show_categories);
  // The variable box was filled before the connection was made, so the first variable's categories
  // have to be fetched by hand.
  show_categories();
  form()->addRow(QStringLiteral("Variable:"), variable_);
  auto* order_label = new QLabel(QStringLiteral("Order (Alt+Up, Alt+Down):"), this);
  order_label->setBuddy(categories_);
  form()->addRow(order_label, categories_);
  form()->addRow(QString(), moves);
  form()->addRow(QStringLiteral("Rules:"), rules_);
  form()->addRow(QString(), others_missing_);
  form()->addRow(QString(), reverse_);
  form()->addRow(QStringLiteral("Scale:"), scale);
  form()->addRow(QStringLiteral("Into:"), target_);
}

// Categories are listed as the variable shows them now, so its present order is the start; of
// a variable with very many, the most frequent (the others follow them in natural order).
void RecodeDialog::show_categories() {
  // shown_order_ keeps the starting order, and edited() compares the list with it to see whether
  // the user moved anything. Both are rebuilt when the variable changes, so moves made for the
  // previous variable are dropped, not carried over.
  constexpr size_t kListed = 200;
  categories_->clear();
  shown_order_.clear();
  for (const auto& v : table_.variables())
    if (q(v->name) == variable_->currentText())
      for (const auto& c : count_categories(v->data, kListed).categories) shown_order_.push_back(to_text(c.value));
  for (const auto& text : shown_order_) categories_->addItem(q(text));
  // Gives Move Up and Move Down an item to act on from the start.
  categories_->setCurrentRow(0);
}

void RecodeDialog::move_category(int by) {
  const int from = categories_->currentRow();
  const int to = from + by;
  // Without a current row, from is -1; moves past either end stop here too.
  if (from < 0 || to < 0 || to >= categories_->count()) return;
  // The item is taken out before insertItem runs, so the target row counts in the shortened list:
  // moving b down in a, b, c leaves a, c and inserts at 2, giving a, c, b. takeItem gives up the
  // list's ownership and insertItem takes it back.
  categories_->insertItem(to, categories_->takeItem(from));
  // The selection follows the moved item, so pressing again moves it further.
  categories_->setCurrentRow(to);
}

std::vector<std::string> RecodeDialog::listed_order() const {
  std::vector<std::string> order;
  for (int row = 0; row < categories_->count(); ++row) order.push_back(categories_->item(row)->text().toStdString());
  return order;
}

prep::Preparation RecodeDialog::edited() const {
  prep::Preparation steps = table_.preparation();
  const bool reordered = listed_order() != shown_order_;
  // The new order is stored under the chosen variable and replaces its earlier one; without a
  // move, the stored orders stay as they are.
  if (reordered) steps.category_orders[variable_->currentText().toStdString()] = listed_order();
  // A move alone is a complete step, so no recode is added. Once reverse is ticked or rules are
  // typed, the steps get both the new order and a recode.
  if (reordered && !reverse_->isChecked() && rules_->text().trimmed().isEmpty()) return steps;
  prep::Recode recode;
  recode.source = variable_->currentText().toStdString();
  recode.target = target_->text().trimmed().toStdString();
  // Reverse wins: typed rules and the check box for unnamed values are then ignored, and the two
  // scale bounds are used instead.
  if (reverse_->isChecked()) {
    recode.kind = prep::Recode::Kind::Reverse;
    recode.low = low_->value();
    recode.high = high_->value();
  } else {
    recode.rules = prep::parse_recode_rules(rules_->text().toStdString());
    recode.others_missing = others_missing_->isChecked();
  }
  steps.recodes.push_back(std::move(recode));
  return steps;
}

QString RecodeDialog::step_name() const {
  // Has to be the same test as the early return in edited(), or the undo entry would name a recode
  // that was not made. Moving a category of sex without rules gives Order of sex; with the rule
  // T=0 as well, Recode sex.
  const bool order_only = listed_order() != shown_order_ && !reverse_->isChecked() && rules_->text().trimmed().isEmpty();
  return (order_only ? QStringLiteral("Order of ") : QStringLiteral("Recode ")) + variable_->currentText();
}

// --- missing-value codes -------------------------------------------------------------------

MissingCodesDialog::MissingCodesDialog(QWidget* parent, const PreparedTable& table)
    : StepDialog(parent, table, QStringLiteral("Missing-Value Codes")),
      variable_(variable_box(QStringLiteral("Variable"), true)),
      codes_(line_edit(this, QStringLiteral("Codes"), QStringLiteral("-99, 990..999, LO..-90"))),
      labels_note_(new QLabel(this)) {
  labels_note_->setWordWrap(true);
  labels_note_->setAccessibleName(QStringLiteral("Labels of the codes"));
  connect(variable_, &QComboBox::currentTextChanged, this, &MissingCodesDialog::show_codes);
  // The first variable was selected before the connection existed, so its codes are filled in
  // here.
  show_codes();
  form()->addRow(QStringLiteral("Variable:"), variable_);
  form()->addRow(QStringLiteral("Codes:"), codes_);
  form()->addRow(labels_note_);
}

void MissingCodesDialog::show_codes() {
  const auto& codes = table_.preparation().missing_codes;
  const auto it = codes.find(variable_->currentText().toStdString());
  // Stored codes come back as editable text, so pressing OK without an edit parses them again
  // instead of clearing them.
  codes_->setText(it == codes.end() ? QString() : q(prep::missing_codes_text(it->second)));
  // The column shows labels, not the numbers the codes name: say which label is which.
  QStringList shown;
  // Both texts go in with one arg call, so a %2 inside a value is not replaced by the label. A
  // value 99 labelled refused shows as 99 = refused.
  if (it != codes.end())
    for (const auto& [value, label] : it->second.labels) shown << QStringLiteral("%1 = %2").arg(q(value), q(label));
  labels_note_->setText(shown.isEmpty() ? QString()
                                        : QStringLiteral("The cells show value labels: ") + shown.join(QStringLiteral(", ")) + '.');
  labels_note_->setVisible(!shown.isEmpty());
}

prep::Preparation MissingCodesDialog::edited() const {
  prep::Preparation steps = table_.preparation();
  const std::string name = variable_->currentText().toStdString();
  if (codes_->text().trimmed().isEmpty()) {
    // Empty text means no codes: the whole entry goes, its labels included. For a variable without
    // an entry, erase does nothing.
    steps.missing_codes.erase(name);
    return steps;
  }
  prep::MissingCodes codes = prep::parse_missing_codes(codes_->text().toStdString());
  // Edited codes still meet the cells that show labels.
  if (const auto it = steps.missing_codes.find(name); it != steps.missing_codes.end()) codes.labels = it->second.labels;
  steps.missing_codes[name] = std::move(codes);
  return steps;
}

QString MissingCodesDialog::step_name() const {
  return QStringLiteral("Missing-Value Codes (%1)").arg(variable_->currentText());
}

// Returns nothing when the codes were applied or when none belongs to a source variable, and the
// error text when the preview fails. In that case no command has been pushed, so there is nothing
// to undo.
std::optional<std::string> take_declared_missing_codes(Session& session, PreparedTable& table,
                                                       std::map<std::string, prep::MissingCodes> codes,
                                                       const QString& file_name, std::function<void()> changed) {
  // Drops codes for names that are not among the source variables. erase returns the next element,
  // which keeps the iterator valid while the map shrinks.
  for (auto it = codes.begin(); it != codes.end();) {
    const bool known = std::any_of(table.source().begin(), table.source().end(),
                                   [&](const StatvarPtr& v) { return v->name == it->first; });
    it = known ? std::next(it) : codes.erase(it);
  }
  if (codes.empty()) return std::nullopt;
  prep::Preparation steps = table.preparation();
  steps.missing_codes = prep::with_declared_codes(std::move(codes), steps.missing_codes);
  PreparedVariables prepared;
  try {
    prepared = table.preview(steps);
  } catch (const prep::PrepError& e) {
    return e.what();
  }
  // The load refreshes every view itself; the command's own first exchange needs no refresh.
  auto quiet = std::make_shared<bool>(true);
  // push() runs redo() at once, so the codes take effect here while quiet is still true. The flag
  // is shared because the command and its callback live on after this function returns; once it is
  // false, later undos and redos call changed.
  session.undo_stack().push(new TablePreparationCommand(
      session, table, QStringLiteral("Missing-Value Codes of %1").arg(file_name).toStdString(), std::move(steps),
      std::move(prepared), [quiet, changed = std::move(changed)] {
        if (!*quiet && changed) changed();
      }));
  *quiet = false;
  // The codes belong to the loaded file, so the state that includes them counts as unmodified; the
  // step can still be undone.
  session.undo_stack().setClean();
  return std::nullopt;
}

// --- the case weight -----------------------------------------------------------------------

WeightDialog::WeightDialog(QWidget* parent, const PreparedTable& table)
    : StepDialog(parent, table, QStringLiteral("Weight Cases")), weight_(new QComboBox(this)) {
  weight_->setAccessibleName(QStringLiteral("Weight variable"));
  weight_->addItem(QStringLiteral("No weight"));
  // Non-numeric variables are left out, so a row in this box does not match a position in
  // source(); edited() therefore stores the name.
  for (const auto& v : table.source())
    if (v->data.is_numeric()) weight_->addItem(q(v->name));
  // Without a stored weight, the box stays on its first entry, No weight.
  if (const auto& w = table.preparation().weight) weight_->setCurrentText(q(*w));
  auto* help = new QLabel(QStringLiteral("Each row counts as many cases as its weight says (frequency weights)."), this);
  help->setWordWrap(true);
  form()->addRow(QStringLiteral("Weight by:"), weight_);
  form()->addRow(QString(), help);
}

prep::Preparation WeightDialog::edited() const {
  prep::Preparation steps = table_.preparation();
  // No weight is recognised by its place, here and in step_name(), so it has to be added to the
  // box before the variables.
  if (weight_->currentIndex() == 0) steps.weight.reset();
  else steps.weight = weight_->currentText().toStdString();
  return steps;
}

QString WeightDialog::step_name() const {
  return weight_->currentIndex() == 0 ? QStringLiteral("No Weight") : QStringLiteral("Weight by ") + weight_->currentText();
}

}  // namespace morvane
