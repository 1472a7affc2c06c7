/*
 * Lets the user move variables between two lists, offers the tests for the chosen ones and runs a
 * test as a job of the session. Each change of selection empties the setup panel and rebuilds the
 * test buttons. execute_tests gives the worker a shared ChosenRunState and copies of the
 * variables; a timer meanwhile turns the counts in queue_ into the progress bar. When the job is
 * done, hand_over passes the analyses to the session, and finish_run is reached only if the window
 * still exists.
 */
#include "guiWidgets/select_stat_var.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "analysis/failure_log.h"
#include "analysis/test_selection.h"
#include "analysis/workers.h"
#include "app/global_settings.h"
#include "app/log.h"
#include "desktop/style.h"
#include "data/classify.h"
#include "guiWidgets/custom_error_window.h"
#include "guiWidgets/widget_kit.h"
#include "session/session.h"
#include "session/state_copy.h"

namespace morvane {

// One run of `execute_tests`: the worker computes into it, the user-interface thread hands
// its results over. The worker never touches the shared list itself.
struct ChosenRunState {
  // The same queue as the window's queue_ while this is the latest run; held here too because the
  // worker posts through a raw pointer and may outlive the window.
  std::shared_ptr<ProgressQueue> queue;
  AnalysisRun result;
  // Empty when the run returned normally; hand_over and finish_run both decide by it.
  std::string error;  // the trace of an unexpected failure of the loop
};

namespace {

constexpr int kListChars = 50;
constexpr int kListLines = 20;

QListWidget* make_list(QWidget* parent, const QFont& font, const QString& name) {
  auto* list = new QListWidget(parent);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setFont(font);
  list->setAccessibleName(name);
  const QFontMetrics metrics(font);
  // The smallest size is half of 50 characters by 20 lines: with an average width of 8 and a
  // height of 16 pixels, 200 by 160.
  list->setMinimumSize(metrics.averageCharWidth() * kListChars / 2, metrics.height() * kListLines / 2);
  list->setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
  list->verticalScrollBar()->setProperty(STYLE_PROPERTY, QStringLiteral("Custom.Vertical.TScrollbar"));
  return list;
}

}  // namespace

SelectStatVarFrame::SelectStatVarFrame(QWidget* master, int main_w_width, std::vector<StatvarPtr> variables,
                                       QProgressBar* progressbar, const FontTable& setting,
                                       Session& session, UpdateCframe update_cframe)
    : QWidget(master),
      main_w_width_(main_w_width),
      variables_(std::move(variables)),
      progressbar_(progressbar),
      setting_(setting),
      session_(&session),
      update_cframe_(std::move(update_cframe)) {
  KelvorStyle::set_style(this, QStringLiteral("content_frame.TFrame"));
  setAccessibleName(QStringLiteral("Variable Test"));
  if (master) {
    const std::string icon = global_settings::get_icon_png_path();
    if (!icon.empty()) master->window()->setWindowIcon(QIcon(q(icon)));
  }
  poll_timer_ = new QTimer(this);
  // Each tick of update_progress_bar starts the next one itself, so polling ends simply by not
  // starting the timer again.
  poll_timer_->setSingleShot(true);
  connect(poll_timer_, &QTimer::timeout, this, &SelectStatVarFrame::update_progress_bar);
  build();
}

// The timer is active only while this window drives the bar, so a window that ran nothing leaves
// the shared bar and its text alone.
SelectStatVarFrame::~SelectStatVarFrame() {
  // The bar belongs to the main window; a run outliving this window still delivers its results.
  if (poll_timer_->isActive()) disable_progress_bar();
}

void SelectStatVarFrame::build() {
  auto* outer = new QVBoxLayout(this);
  auto* upper = new QWidget(this);
  KelvorStyle::set_style(upper, QStringLiteral("content_frame.TFrame"));
  auto* grid = new QGridLayout(upper);
  grid->setColumnStretch(0, 2);
  grid->setColumnStretch(1, 2);
  grid->setColumnStretch(2, 1);

  const QFont text_font = font_of(setting_, "text_font");
  // Sets the list member passed by reference as well as returning its box. The event filter gives
  // both lists the Enter key and the search by first letter.
  auto list_frame = [&](const QString& title, QListWidget*& list) {
    auto* box = new QGroupBox(title, upper);
    KelvorStyle::set_style(box, QStringLiteral("PlotEditor.TLabelframe"));
    auto* layout = new QVBoxLayout(box);
    list = make_list(box, text_font, title);
    layout->addWidget(list);
    list->installEventFilter(this);
    return box;
  };
  grid->addWidget(list_frame(QStringLiteral("All data"), all_list_), 0, 0);
  grid->addWidget(list_frame(QStringLiteral("Selected data"), selected_list_), 0, 1);
  select_all_ = nav_button(QStringLiteral("Select All"), upper);
  deselect_all_ = nav_button(QStringLiteral("Deselect All"), upper);
  grid->addWidget(select_all_, 1, 0);
  grid->addWidget(deselect_all_, 1, 1);

  auto* tests_box = new QGroupBox(QStringLiteral("Statistical analysis"), upper);
  KelvorStyle::set_style(tests_box, QStringLiteral("PlotEditor.TLabelframe"));
  auto* tests_box_layout = new QVBoxLayout(tests_box);
  auto* scroll = new QScrollArea(tests_box);
  tests_scroll_ = scroll;
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setAccessibleName(QStringLiteral("Offered tests"));
  scroll->verticalScrollBar()->setProperty(STYLE_PROPERTY, QStringLiteral("Custom.Vertical.TScrollbar"));
  tests_column_ = new QWidget(scroll);
  tests_column_->setAutoFillBackground(true);
  tests_column_->setStyleSheet(QStringLiteral("background: %1;").arg(palette::CREAM));
  tests_layout_ = new QVBoxLayout(tests_column_);
  // The stretch must stay the last item: add_test_button inserts at count() - 1, which keeps the
  // buttons together at the top.
  tests_layout_->addStretch(1);
  scroll->setWidget(tests_column_);
  tests_box_layout->addWidget(scroll);
  grid->addWidget(tests_box, 0, 2, 2, 1);
  outer->addWidget(upper, 1);

  auto* panel_scroll = new QScrollArea(this);
  panel_scroll->setWidgetResizable(true);
  panel_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  panel_scroll->setAccessibleName(QStringLiteral("Test setup"));
  panel_ = new QWidget(panel_scroll);
  KelvorStyle::set_style(panel_, QStringLiteral("content_frame.TFrame"));
  panel_layout_ = new QVBoxLayout(panel_);
  panel_scroll->setWidget(panel_);
  outer->addWidget(panel_scroll, 1);

  std::vector<std::string> names;
  // Variables of type kLabel are never listed, and selection() leaves them out again, because it
  // matches by name and a label could share one.
  for (const auto& v : variables_)
    if (v->type != kLabel) names.push_back(v->name);
  std::sort(names.begin(), names.end());  // code-point order: upper case first
  for (const auto& n : names) all_list_->addItem(q(n));

  // The clicked item is not passed on: the move works on the list's current item, so a double
  // click and the Enter key share one path.
  connect(all_list_, &QListWidget::itemDoubleClicked, this, [this] { move_to_selected_var_listbox(); });
  connect(selected_list_, &QListWidget::itemDoubleClicked, this, [this] { move_to_all_var_listbox(); });
  connect(select_all_, &QPushButton::clicked, this, &SelectStatVarFrame::select_all_vars);
  connect(deselect_all_, &QPushButton::clicked, this, &SelectStatVarFrame::deselect_all_vars);
}

std::vector<QPushButton*> SelectStatVarFrame::test_buttons() const {
  std::vector<QPushButton*> out;
  // The closing stretch has no widget, so the cast yields null and it is skipped.
  for (int i = 0; i < tests_layout_->count(); ++i)
    if (auto* b = qobject_cast<QPushButton*>(tests_layout_->itemAt(i)->widget())) out.push_back(b);
  return out;
}

// Returns the first variable with that name, or null when there is none.
StatvarPtr SelectStatVarFrame::by_name(const QString& name) const {
  for (const auto& v : variables_)
    if (q(v->name) == name) return v;
  return nullptr;
}

// The result follows the order of variables_, not the sorted list: with variables "weight", "age"
// and both selected, it is weight, then age.
std::vector<StatvarPtr> SelectStatVarFrame::selection() const {
  QStringList chosen;
  for (int i = 0; i < selected_list_->count(); ++i) chosen << selected_list_->item(i)->text();
  std::vector<StatvarPtr> out;
  for (const auto& v : variables_)
    if (v->type != kLabel && chosen.contains(q(v->name))) out.push_back(v);
  return out;
}

// Rebuilds the list from its texts, so the selection, the current row and any item pointers into
// it are lost. The comparison is case-sensitive: "Zinc" comes before "age".
void SelectStatVarFrame::sort_listbox(QListWidget* list) {
  QStringList names;
  for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
  list->clear();
  list->addItems(names);
}

void SelectStatVarFrame::after_selection_change() { update_available_stats(); }

void SelectStatVarFrame::move_to_selected_var_listbox() {
  // A list can have a current item that is not selected, so both are checked. With nothing
  // selected no item moves, but the offered tests are still rebuilt.
  if (auto* item = all_list_->currentItem(); item && item->isSelected()) {
    // takeItem gives up ownership and addItem passes it to the other list. Removing an item leaves
    // the rest in order, so only the receiving list is sorted.
    selected_list_->addItem(all_list_->takeItem(all_list_->row(item)));
    sort_listbox(selected_list_);
  }
  after_selection_change();
}

void SelectStatVarFrame::move_to_all_var_listbox() {
  if (auto* item = selected_list_->currentItem(); item && item->isSelected()) {
    all_list_->addItem(selected_list_->takeItem(selected_list_->row(item)));
    sort_listbox(all_list_);
  }
  after_selection_change();
}

// Moves every item first, then sorts and rebuilds the offered tests once for the whole move.
void SelectStatVarFrame::select_all_vars() {
  while (all_list_->count() > 0) selected_list_->addItem(all_list_->takeItem(0));
  sort_listbox(selected_list_);
  after_selection_change();
}

void SelectStatVarFrame::deselect_all_vars() {
  while (selected_list_->count() > 0) all_list_->addItem(selected_list_->takeItem(0));
  sort_listbox(all_list_);
  after_selection_change();
}

// Selects the next item starting with the typed character, ignoring case. With Age, Alt, Bmi,
// pressing "a" three times selects Age, then Alt, then Age again. Another character, or the other
// list, starts from the top.
void SelectStatVarFrame::key_navigation(QListWidget* list, const QString& text) {
  const int n = list->count();
  int start = 0;
  if (text == last_key_ && list == last_key_list_) {
    const auto selected = list->selectedItems();
    if (!selected.isEmpty()) start = list->row(selected.front()) + 1;
  }
  last_key_ = text;
  last_key_list_ = list;
  const QString prefix = text.toLower();
  auto select_first_from = [&](int from, int to) {
    for (int i = from; i < to; ++i)
      if (list->item(i)->text().toLower().startsWith(prefix)) {
        list->setCurrentRow(i);
        list->scrollToItem(list->item(i));
        return true;
      }
    return false;
  };
  // The second pass wraps around and includes the selected row itself, so a sole match stays
  // selected; without a match the selection does not change.
  if (!select_first_from(start, n)) select_first_from(0, std::min(start, n));
}

bool SelectStatVarFrame::eventFilter(QObject* watched, QEvent* event) {
  auto* list = qobject_cast<QListWidget*>(watched);
  if (list && (list == all_list_ || list == selected_list_) && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Returning true here and below keeps the key from the list, whose built-in type-ahead search
    // would otherwise move the selection as well.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {  // the keyboard's double click
      if (list == all_list_) move_to_selected_var_listbox();
      else move_to_all_var_listbox();
      return true;
    }
    const QString text = key->text();
    // Arrow keys carry no text and shortcuts carry Ctrl or Alt, so both fall through to the list.
    if (!text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      key_navigation(list, text.left(1));
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void SelectStatVarFrame::clear_setup_panel() {
  // takeAt hands over the layout item but not its widget, so each is disposed of separately.
  // deleteLater keeps a widget alive until control returns to the event loop, in case its own
  // signal led here.
  while (QLayoutItem* item = panel_layout_->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
}

void SelectStatVarFrame::update_available_stats() {
  clear_setup_panel();
  for (QPushButton* b : test_buttons()) {
    // Taking the button out of the layout matters beyond the display: it lives on until the event
    // loop deletes it, and the second test_buttons() call below would still measure it. The loop
    // runs over a copied list, so removal does not disturb it.
    tests_layout_->removeWidget(b);
    b->hide();
    b->deleteLater();
  }
  for (const auto& test : offered_tests(selection())) add_test_button(test);
  // The column is as wide as its widest button, so no test name is cut.
  int widest = 0;
  for (QPushButton* b : test_buttons()) {
    b->ensurePolished();  // the style's font decides the width
    widest = std::max(widest, b->sizeHint().width());
  }
  const QMargins margins = tests_layout_->contentsMargins();
  // The horizontal bar is off, so the width must cover everything, including the vertical bar even
  // while it is hidden. A widest button of 180, margins of 9 and 9, a bar of 14 and a frame of 1
  // give 180 + 18 + 14 + 2 = 214.
  tests_scroll_->setMinimumWidth(widest + margins.left() + margins.right() +
                                 tests_scroll_->verticalScrollBar()->sizeHint().width() + 2 * tests_scroll_->frameWidth());
}

void SelectStatVarFrame::add_test_button(const std::string& test) {
  auto* b = nav_button(q(test), tests_column_);
  b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  tests_layout_->insertWidget(tests_layout_->count() - 1, b);  // above the closing stretch
  // The name is captured by value, so a later click does not depend on the caller's string.
  connect(b, &QPushButton::clicked, this, [this, test] { prepare_statistics(test); });
}

// A runner_ that is set replaces execute_tests entirely: no job is started and no progress is
// shown from here.
void SelectStatVarFrame::run_test(const std::string& test, const ItemLists& lists) {
  if (runner_) runner_(test, lists);
  else execute_tests(test, lists);
}

QWidget* SelectStatVarFrame::message_parent() const { return window(); }

void SelectStatVarFrame::execute_tests(const std::string& test, const ItemLists& lists) {
  ItemLists given;
  for (const auto& list : lists)
    if (!list.empty()) given.push_back(list);
  // Empty lists are dropped and the sizes of the others multiplied: lists of 3, 0 and 4 items give
  // 12 combinations. With no items at all it is 0.
  size_t combinations = given.empty() ? 0 : 1;
  for (const auto& list : given) combinations *= list.size();

  auto run = std::make_shared<ChosenRunState>();
  enable_progress_bar(QStringLiteral("Loading Statistics"));
  // At least 1, because a range of 0 to 0 turns a QProgressBar into a busy indicator.
  if (progressbar_) progressbar_->setRange(0, static_cast<int>(std::max<size_t>(1, combinations)));
  // The timer already runs, but it cannot fire before control returns to the event loop, so the
  // first tick finds this queue. A newer run replaces queue_, and the bar then follows that run
  // only.
  run->queue = queue_ = std::make_shared<ProgressQueue>();
  ++running_runs_;

  const double width = figure_width();
  QPointer<SelectStatVarFrame> self(this);
  // The results reach the session even when this window was closed meanwhile.
  QPointer<Session> session = session_;
  UpdateCframe update = update_cframe_;
  // The worker computes on copies: the user may change the variables meanwhile.
  auto originals = std::make_shared<VariableMap>(detach_variables(given));
  Job job;
  job.work = [run, test, given, width](const WorkerControl& control) {
    // Nothing thrown leaves the job: the trace is taken inside the handler, where the exception is
    // still current, and reaches the user through hand_over.
    try {
      // Progress goes to the run's own queue instead of the job's, while the job's stop flag is
      // passed on.
      run->result = run_chosen_tests(test, given, width, 0.6, WorkerControl{run->queue.get(), control.stop, 0});
    } catch (...) {
      run->error = current_failure_trace();
    }
  };
  job.done = [run, self, session, update, originals] {
    // Comes before hand_over, so the session receives analyses tied to its own variables and not
    // to the worker's copies.
    for (const auto& a : run->result.analyses) rebind_variables(*a, *originals);
    // A closed window leaves self null; messages then go to whichever window is active.
    QWidget* parent = self ? self->message_parent() : QApplication::activeWindow();
    const QStringList failed = hand_over(*run, session, update, parent);
    if (self) self->finish_run(run, failed);
  };
  session_->jobs().start(std::move(job));
}

// Uses no member of the window, so it also works after the window is gone. An unexpected error
// adds no analyses and skips the update; tests that failed singly are listed in their own message,
// and the others are still added.
QStringList SelectStatVarFrame::hand_over(const ChosenRunState& run, Session* session, const UpdateCframe& update,
                                          QWidget* parent) {
  QStringList failed;
  for (const auto& line : run.result.failed) failed << q(line);
  if (run.error.empty()) {
    // The analyses go in before update is called, so whatever it redraws can already find them. A
    // session that no longer exists is skipped.
    if (session) session->add_custom_analyses(run.result.analyses);
    if (update) update(true, true);
  } else {
    log_failure(run.error);
    new CustomMessageWindow(parent, QStringLiteral("Quick Stats"),
                            QStringLiteral("Unexpected Error occured. Please check logs."));
  }
  if (!failed.isEmpty())
    new CustomMessageWindow(parent, QStringLiteral("Quick Stats"),
                            QStringLiteral("There was a problem in generating the following Statistics:\n") +
                                failed.join(QLatin1Char('\n')));
  return failed;
}

// Comes after hand_over, so a listener to testsFinished finds the session already updated. An
// unexpected error reports 0 analyses.
void SelectStatVarFrame::finish_run(const std::shared_ptr<ChosenRunState>& run, const QStringList& failed) {
  --running_runs_;
  emit testsFinished(run->error.empty() ? static_cast<int>(run->result.analyses.size()) : 0, failed);
}

void SelectStatVarFrame::enable_progress_bar(const QString& label) {
  prog_label_ = label;
  prog_start_ = std::chrono::steady_clock::now();
  KelvorStyle::set_progress_text(label);
  if (progressbar_) {
    progressbar_->setValue(0);
    progressbar_->show();
  }
  poll_timer_->start(100);
}

void SelectStatVarFrame::disable_progress_bar() {
  poll_timer_->stop();
  if (progressbar_) progressbar_->hide();
  KelvorStyle::set_progress_text({});
}

void SelectStatVarFrame::update_progress_bar() {
  // Without a bar or a queue there is nothing to follow, so the first tick also clears the
  // progress text.
  if (!progressbar_ || !queue_) return disable_progress_bar();
  // Adds the newly taken count to the bar's value: at 10 of 12, taking 3 gives 13, the bar shows
  // 12, and polling ends because 13 is not below 12.
  const int value = progressbar_->value() + queue_->take();
  progressbar_->setValue(std::min(value, progressbar_->maximum()));
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - prog_start_).count();
  KelvorStyle::set_progress_text(q(progress_text(prog_label_.toStdString(), value, progressbar_->maximum(), elapsed)));
  if (value < progressbar_->maximum()) poll_timer_->start(100);
  else disable_progress_bar();
}

}  // namespace morvane
