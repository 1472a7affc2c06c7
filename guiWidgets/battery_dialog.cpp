/*
 * Builds the dialog and keeps its pair count in step with the checklist. Row i of the list stands
 * for usable_[i], and filtering hides rows without moving them, so the index holds throughout.
 * Ticks reach ticked_ through count_changed() for one row or tick_shown() for many, and
 * update_count() then refreshes the text and the run button. The button pressed sets all_ before
 * accepting, which decides what chosen() returns.
 */
#include "guiWidgets/battery_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "analysis/battery_estimate.h"
#include "analysis/quick_pairs.h"
#include "guiWidgets/widget_kit.h"
#include "guiWidgets/window_fit.h"

namespace morvane {
namespace {

// The type filter's entries: label, then the type value (empty for every type).
const std::pair<const char*, const char*> kTypes[] = {
    {"All types", ""}, {"Continuous", "continuous"}, {"Categorical", "categorical"}, {"Binary", "binary"}};

// Groups digits the English way whatever the user's locale, as in "124,750", to match the English
// sentences around them.
QString count_text(uint64_t n) { return QLocale(QLocale::English).toString(static_cast<qulonglong>(n)); }

// Buttons in a dialog are auto-default unless told otherwise, and the focused one would then take
// Enter. With that off, Enter goes to the button picked by setDefault().
QPushButton* labelled_button(const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setAccessibleName(text);
  button->setAutoDefault(false);
  return button;
}

}  // namespace

QuickBatteryDialog::QuickBatteryDialog(QWidget* parent, const std::vector<StatvarPtr>& variables,
                                       double seconds_per_pair, unsigned threads)
    : QDialog(parent), seconds_per_pair_(seconds_per_pair), threads_(threads) {
  // Filtering comes first because the summary, the checklist and chosen() all work from usable_.
  for (const auto& v : variables)
    if (quick_usable(*v)) usable_.push_back(v);
  setWindowTitle(QStringLiteral("Quick Statistics"));
  setAccessibleName(windowTitle());
  setModal(true);
  setMinimumWidth(480);
  auto* layout = new QVBoxLayout(this);

  const uint64_t pairs = pair_count(usable_.size());
  summary_ = new QLabel(
      QStringLiteral("Quick Statistics will run %1 tests, one for every pair of the %2 usable variables. This takes "
                     "%3.\nYou can choose the variables to pair first.")
          .arg(count_text(pairs), count_text(usable_.size()),
               q(duration_text(battery_seconds(pairs, seconds_per_pair_, threads_)))),
      this);
  summary_->setWordWrap(true);
  summary_->setAccessibleName(summary_->text());
  layout->addWidget(summary_);

  chooser_ = build_chooser();
  chooser_->hide();
  layout->addWidget(chooser_, 1);

  auto* buttons = new QHBoxLayout;
  choose_ = labelled_button(QStringLiteral("Choose Variables..."), this);
  run_all_ = labelled_button(QStringLiteral("Run All Tests"), this);
  run_chosen_ = labelled_button(QStringLiteral("Run on Chosen Variables"), this);
  run_chosen_->hide();
  auto* cancel = labelled_button(QStringLiteral("Cancel"), this);
  buttons->addStretch(1);
  for (auto* button : {choose_, run_chosen_, run_all_, cancel}) buttons->addWidget(button);
  layout->addLayout(buttons);
  // Enter opens the chooser at first, so a stray key press does not start the full run.
  choose_->setDefault(true);
  connect(choose_, &QPushButton::clicked, this, &QuickBatteryDialog::show_chooser);
  connect(run_all_, &QPushButton::clicked, this, [this] {
    all_ = true;
    accept();
  });
  connect(run_chosen_, &QPushButton::clicked, this, [this] {
    all_ = false;
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Must come after the buttons are made: count_ exists since build_chooser(), so the null check
  // in update_count() passes and run_chosen_ is used too. With nothing ticked yet, that button
  // starts disabled.
  update_count();
}

QWidget* QuickBatteryDialog::build_chooser() {
  auto* box = new QWidget(this);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* filters = new QHBoxLayout;
  auto* search_label = new QLabel(QStringLiteral("Search:"), box);
  search_ = new QLineEdit(box);
  search_->setAccessibleName(QStringLiteral("Search variables"));
  search_->setPlaceholderText(QStringLiteral("variable name"));
  search_label->setBuddy(search_);
  // A combo box reads out its current entry as its name: the label says what it chooses.
  auto* type_label = new QLabel(QStringLiteral("Type:"), box);
  type_ = new QComboBox(box);
  type_->setAccessibleDescription(QStringLiteral("Variable type"));
  type_label->setBuddy(type_);
  // The type value travels as the entry's data, which filter_list() compares, so a label can
  // change without touching the filter.
  for (const auto& [label, value] : kTypes) type_->addItem(QString::fromLatin1(label), QString::fromLatin1(value));
  auto* tick = labelled_button(QStringLiteral("Tick Shown"), box);
  auto* untick = labelled_button(QStringLiteral("Untick Shown"), box);
  filters->addWidget(search_label);
  filters->addWidget(search_, 1);
  filters->addWidget(type_label);
  filters->addWidget(type_);
  filters->addWidget(tick);
  filters->addWidget(untick);
  layout->addLayout(filters);

  list_ = new QListWidget(box);
  list_->setAccessibleName(QStringLiteral("Variables to pair"));
  // Rows must be added in the order of usable_, without sorting or skipping, as filter_list() and
  // chosen() look variables up by row number.
  for (const auto& v : usable_) {
    auto* item = new QListWidgetItem(q(v->name) + QStringLiteral(" (") + q(v->type) + QStringLiteral(")"), list_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Qt draws the box only once a check state has been set; the flag alone shows none.
    item->setCheckState(Qt::Unchecked);
  }
  layout->addWidget(list_, 1);
  count_ = new QLabel(box);
  layout->addWidget(count_);

  connect(search_, &QLineEdit::textChanged, this, &QuickBatteryDialog::filter_list);
  connect(type_, &QComboBox::currentIndexChanged, this, &QuickBatteryDialog::filter_list);
  connect(tick, &QPushButton::clicked, this, [this] { tick_shown(true); });
  connect(untick, &QPushButton::clicked, this, [this] { tick_shown(false); });
  // Connected after the rows are filled, since setting their first state also emits itemChanged.
  // count_changed() would take each unticked row for a tick removed and wrap the unsigned ticked_
  // below zero.
  connect(list_, &QListWidget::itemChanged, this, &QuickBatteryDialog::count_changed);
  return box;
}

// Switches to the second stage for good: nothing hides the chooser again, and "Run All Tests"
// stays on offer beside it.
void QuickBatteryDialog::show_chooser() {
  chooser_->show();
  choose_->hide();
  run_chosen_->show();
  run_chosen_->setDefault(true);
  search_->setFocus();
  // Asks for at least 560 by 520 without shrinking a larger window: 480 by 600 becomes 560 by 600.
  fit_window(this, QSize(std::max(width(), 560), std::max(height(), 520)), parentWidget());
}

void QuickBatteryDialog::filter_list() {
  const QString pattern = search_->text().toLower();
  const std::string type = type_->currentData().toString().toStdString();
  for (int row = 0; row < list_->count(); ++row) {
    const Statvar& v = *usable_[static_cast<size_t>(row)];
    // Both filters must match. An empty type or search text matches every variable, and the name
    // is compared without regard to case.
    const bool shown =
        (type.empty() || v.type == type) && (pattern.isEmpty() || q(v.name).toLower().contains(pattern));
    // Hiding leaves the tick alone, so a ticked row that is filtered out still counts and is still
    // returned by chosen().
    list_->item(row)->setHidden(!shown);
  }
}

void QuickBatteryDialog::tick_shown(bool ticked) {
  // One count at the end, not one per row.
  const QSignalBlocker quiet(list_);
  for (int row = 0; row < list_->count(); ++row) {
    QListWidgetItem* item = list_->item(row);
    // Rows already in the wanted state are passed over to keep ticked_ exact: with five rows shown
    // and two ticked, ticking adds three.
    if (item->isHidden() || (item->checkState() == Qt::Checked) == ticked) continue;
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    // The blocked signals keep count_changed() from running, so the tally is kept by hand.
    ticked_ += ticked ? 1 : -1;
  }
  update_count();
}

// Takes every itemChanged as one tick gained or lost. Once the signal is connected, nothing but
// the check state may change on an item unless signals are blocked, or ticked_ drifts from the
// list.
void QuickBatteryDialog::count_changed(QListWidgetItem* item) {
  ticked_ += item->checkState() == Qt::Checked ? 1 : -1;
  update_count();
}

// Goes by the ticks alone, even when all_ is set and chosen() returns every usable variable.
uint64_t QuickBatteryDialog::chosen_pairs() const { return pair_count(ticked_); }

void QuickBatteryDialog::update_count() {
  if (!count_) return;
  const uint64_t pairs = chosen_pairs();
  count_->setText(QStringLiteral("%1 of %2 variables ticked: %3 tests, %4.")
                      .arg(count_text(ticked_), count_text(usable_.size()), count_text(pairs),
                           q(duration_text(battery_seconds(pairs, seconds_per_pair_, threads_)))));
  count_->setAccessibleName(count_->text());
  // A run needs at least one pair, so the button stays disabled until the ticks make one.
  run_chosen_->setEnabled(pairs > 0);
}

// all_ starts true and a cancel leaves it as it is, so the list is not empty after a rejection;
// callers must go by the dialog's result first.
std::vector<StatvarPtr> QuickBatteryDialog::chosen() const {
  if (all_) return usable_;
  std::vector<StatvarPtr> out;
  for (int row = 0; row < list_->count(); ++row)
    if (list_->item(row)->checkState() == Qt::Checked) out.push_back(usable_[static_cast<size_t>(row)]);
  return out;
}

}  // namespace morvane
