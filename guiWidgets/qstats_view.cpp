/*
 * Shows one quick result at a time in a card and lets the filters, wheel, keys and scrollbar
 * choose it. The shared state is display_, a list of places in results_, and show_index_, a
 * position in that list. A filter change rebuilds the list in update_stats_content, directly or on
 * a worker, and apply_filtered puts the outcome in place. draw_content then loads the card and
 * update_nav_label brings the label and scrollbar in line, in that order, because drawing may
 * correct the position. Exports read a copy of the results, one export at a time.
 */
#include "guiWidgets/qstats_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>
#include <numeric>

#include "analysis/false_discovery.h"
#include "analysis/quick_battery.h"
#include "app/log.h"
#include "desktop/style.h"
#include "data/loader_error.h"
#include "export/export_workers.h"
#include "export/exporter.h"
#include "export/part_numbering.h"
#include "guiWidgets/custom_error_window.h"
#include "guiWidgets/desc_paging.h"
#include "guiWidgets/flow_layout.h"
#include "guiWidgets/widget_kit.h"

namespace morvane {

namespace {

// The scrollbar works on fractions of its trough; Qt's on integers of this resolution.
constexpr int RESOLUTION = 100000;
// Also decides how many documents the question before a large export announces, rounded up: 10001
// results give (10001 + 99) / 100 = 101.
constexpr size_t STATS_PER_FILE = 100;
// Above this many results an export asks before it starts.
constexpr size_t ASK_ABOVE_EXPORT = 10000;
const QString EXPORT_LABEL = QStringLiteral("Export Statistics");

// Compares in screen coordinates, so the point must be global too. A widget at x = 100 that is 50
// wide accepts x from 100 to 150, though its last pixel is 149.
bool inside(const QWidget* widget, const QPoint& global) {
  const QRect area(widget->mapToGlobal(QPoint(0, 0)), widget->size());
  // Edges included, as the pointer on the column's last pixel still belongs to it.
  return global.x() >= area.left() && global.x() <= area.left() + area.width() && global.y() >= area.top() &&
         global.y() <= area.top() + area.height();
}

}  // namespace

// Builds the widgets first and takes the results last, because filtering reads the checkbox and
// drawing needs the card. setting must hold "text_font_italic", which build_toolbar reads with
// at().
QstatsContentFrameWidget::QstatsContentFrameWidget(QWidget* parent, std::shared_ptr<QuickResults> results,
                                                   const std::map<std::string, FontSpec>& setting,
                                                   QProgressBar* progressbar)
    : QWidget(parent), setting_(setting), progressbar_(progressbar) {
  wheel_binding_ = new ViewWheel(this, [this](int units, QPoint at) { return wheel(units, at); });
  KelvorStyle::set_style(this, QStringLiteral("content_frame.TFrame"));
  setAccessibleName(QStringLiteral("Quick Statistics"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new QWidget(this);
  build_toolbar(bar);
  layout->addWidget(bar);

  auto* content = new QWidget(this);
  KelvorStyle::set_style(content, QStringLiteral("content_frame.TFrame"));
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  card_ = new StatisticResultsWidget(this, content, setting_);
  connect(card_, &StatisticResultsWidget::figureClicked, this, &QstatsContentFrameWidget::figureClicked);
  connect(card_, &StatisticResultsWidget::statisticRemoved, this, &QstatsContentFrameWidget::statisticRemoved);
  row->addWidget(card_, 1);
  scrollbar_ = new QScrollBar(Qt::Vertical, content);
  scrollbar_->setAccessibleName(QStringLiteral("Choose a statistic"));
  KelvorStyle::set_style(scrollbar_, QStringLiteral("Custom.Vertical.TScrollbar"));
  // Without tracking the bar's value stays put during a drag; sliderMoved still reports each
  // movement, and on_slider_released makes the choice.
  scrollbar_->setTracking(false);
  connect(scrollbar_, &QScrollBar::sliderMoved, this, &QstatsContentFrameWidget::on_slider_moved);
  connect(scrollbar_, &QScrollBar::sliderReleased, this, &QstatsContentFrameWidget::on_slider_released);
  connect(scrollbar_, &QScrollBar::actionTriggered, this, &QstatsContentFrameWidget::on_scrollbar_action);
  row->addWidget(scrollbar_);
  layout->addWidget(content, 1);


  // The keyboard moves through the analyses as the wheel does.
  auto* next = new QShortcut(QKeySequence(Qt::Key_PageDown), this, [this] { show_next(); });
  auto* previous = new QShortcut(QKeySequence(Qt::Key_PageUp), this, [this] { show_previous(); });
  // The keys work only while the focus is in this view or one of its children, so they do not act
  // on other parts of the window.
  next->setContext(Qt::WidgetWithChildrenShortcut);
  previous->setContext(Qt::WidgetWithChildrenShortcut);

  bind_scroll_wheel();
  // With no filter set yet there is no text to search, so this first pass runs directly rather
  // than through update_stats_content.
  results_ = std::move(results);
  if (results_) {
    display_ = qstats::filter_results(*results_, current_filters());
    filtered_upto_ = results_->size();
  }
  // An empty list leaves the position unset, which draw_content turns into a cleared card.
  if (!display_.empty()) show_index_ = 0;
  update_nav_label();
  draw_content();
}

// The search job's done callback holds this, and with a session its runner does not belong to the
// view, so the search is stopped before the members go.
QstatsContentFrameWidget::~QstatsContentFrameWidget() {
  stop_search();
  unbind_scroll();
}

void QstatsContentFrameWidget::build_toolbar(QWidget* bar) {
  KelvorStyle::set_style(bar, QStringLiteral("search_frame.TFrame"));
  // Both rows wrap where the window is too narrow for them; the export buttons keep the
  // right end of the first row.
  auto* lines = new QVBoxLayout(bar);
  lines->setContentsMargins(2, 2, 2, 2);
  lines->setSpacing(2);
  auto* first = new QHBoxLayout;
  first->setSpacing(4);
  // Takes the stretch in the first line, which pushes the export buttons added after it to the
  // right end.
  first_row_ = new FlowLayout(nullptr, 4);
  first->addLayout(first_row_, 1);
  auto* second_row = new FlowLayout(nullptr, 4);
  // The navigation label moves here, under the first row, where that row has no room for it.
  label_row_ = new QHBoxLayout;
  lines->addLayout(first);
  lines->addLayout(label_row_);
  lines->addLayout(second_row);
  const QFont italic = to_qfont(setting_.at("text_font_italic"));

  const SearchField search = labelled_search_field(bar, italic, QStringLiteral("variable or result"));
  search_ = search.edit;
  first_row_->addWidget(search.label);
  // textEdited reports typing only, not text set by code. The focus is put back after the
  // filtering and drawing so that typing can go on.
  connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) {
    search_pattern_ = text;
    filters_changed();
    search_->setFocus();
  });
  first_row_->addWidget(search_);

  auto make_button = [&](const QString& text, QLayout* row) {
    auto* button = new QPushButton(text, bar);
    button->setAccessibleName(text);
    row->addWidget(button);
    return button;
  };
  all_button_ = make_button(QStringLiteral("All"), first_row_);
  // Resets the type and the test together; the search text and the significance checkbox keep
  // their state and still apply.
  connect(all_button_, &QPushButton::clicked, this, [this] {
    category_selected_ = test_selected_ = -1;
    category_label_ = test_label_ = QStringLiteral("All");
    category_type_.clear();
    test_name_.clear();
    style_buttons();
    filters_changed();
  });
  // Index i stands for the same filter in CATEGORY_FILTERS, category_buttons_ and
  // category_selected_, so the buttons must be added in the table's order. The test buttons below
  // rely on the same rule.
  for (size_t i = 0; i < qstats::CATEGORY_FILTERS.size(); ++i) {
    auto* button = make_button(QString::fromLatin1(qstats::CATEGORY_FILTERS[i].button), first_row_);
    connect(button, &QPushButton::clicked, this, [this, i] { select_category(static_cast<int>(i)); });
    category_buttons_.push_back(button);
  }
  nav_label_ = new QLabel(bar);
  nav_label_->setFont(italic);
  nav_label_->setMinimumWidth(50);  // a narrow window cuts the label short rather than widen
  nav_label_->setStyleSheet(QStringLiteral("background-color: #F5EBD4;"));
  first_row_->addWidget(nav_label_);
  export_displayed_ = make_button(QStringLiteral("Export displayed Qstats"), first);
  export_all_ = make_button(QStringLiteral("Export all Qstats"), first);
  first->setAlignment(export_displayed_, Qt::AlignTop);
  first->setAlignment(export_all_, Qt::AlignTop);
  // Kept so that place_nav_label can add the widths of the export buttons.
  first_line_ = first;
  KelvorStyle::set_style(export_displayed_, QStringLiteral("nav_not_selected.TButton"));
  KelvorStyle::set_style(export_all_, QStringLiteral("nav_not_selected.TButton"));
  connect(export_displayed_, &QPushButton::clicked, this, [this] { export_qstats(true); });
  connect(export_all_, &QPushButton::clicked, this, [this] { export_qstats(false); });

  auto* test_label = new QLabel(QStringLiteral("Search by test:"), bar);
  test_label->setFont(italic);
  KelvorStyle::set_style(test_label, QStringLiteral("simple.TLabel"));
  second_row->addWidget(test_label);
  for (size_t i = 0; i < qstats::TEST_FILTERS.size(); ++i) {
    auto* button = make_button(QString::fromLatin1(qstats::TEST_FILTERS[i].button), second_row);
    connect(button, &QPushButton::clicked, this, [this, i] { select_test(static_cast<int>(i)); });
    test_buttons_.push_back(button);
  }
  significant_ = new QCheckBox(QStringLiteral("Show only significant"), bar);
  significant_->setToolTip(
      QStringLiteral("Only results that stay significant once the p-values are adjusted for the many tests run "
                     "(false discovery rate)"));
  significant_->setAccessibleName(significant_->text());
  second_row->addWidget(significant_);
  // toggled also fires when code changes the box, so the list follows setChecked as well as a
  // click.
  connect(significant_, &QCheckBox::toggled, this, [this] { filters_changed(); });
  style_buttons();
}

// Looks at "All", then the types, then the tests, and returns the first button whose text is
// exactly equal, or null when there is none. The text is the one on the button, not the filter's
// label or value.
QPushButton* QstatsContentFrameWidget::filter_button(const QString& text) const {
  if (all_button_->text() == text) return all_button_;
  for (auto* list : {&category_buttons_, &test_buttons_})
    for (auto* button : *list)
      if (button->text() == text) return button;
  return nullptr;
}

// "All" counts as selected only while neither a type nor a test is chosen; one button of each row
// can be selected at the same time.
void QstatsContentFrameWidget::style_buttons() {
  const QString selected = QStringLiteral("nav_selected.TButton");
  const QString not_selected = QStringLiteral("nav_not_selected.TButton");
  KelvorStyle::set_style(all_button_, category_selected_ < 0 && test_selected_ < 0 ? selected : not_selected);
  for (size_t i = 0; i < category_buttons_.size(); ++i)
    KelvorStyle::set_style(category_buttons_[i],
                           static_cast<int>(i) == category_selected_ ? selected : not_selected);
  for (size_t i = 0; i < test_buttons_.size(); ++i)
    KelvorStyle::set_style(test_buttons_[i], static_cast<int>(i) == test_selected_ ? selected : not_selected);
}

// filter must be an index into CATEGORY_FILTERS, as at() throws for anything else. The chosen test
// is left alone, so type and test narrow the list together.
void QstatsContentFrameWidget::select_category(int filter) {
  const auto& chosen = qstats::CATEGORY_FILTERS.at(static_cast<size_t>(filter));
  category_selected_ = filter;
  category_label_ = QString::fromLatin1(chosen.label);
  category_type_ = chosen.value;
  style_buttons();
  filters_changed();
}

// Sets both the short label for the navigation text and the value filtered on, which can differ:
// the second entry shows "Mann Whitney" but filters on "Mann-Whitney U Test". The chosen type
// stays in force.
void QstatsContentFrameWidget::select_test(int filter) {
  const auto& chosen = qstats::TEST_FILTERS.at(static_cast<size_t>(filter));
  test_selected_ = filter;
  test_label_ = QString::fromLatin1(chosen.label);
  test_name_ = chosen.value;
  style_buttons();
  filters_changed();
}

// drew_ is cleared here and set by draw_content, which tells whether the update already drew. When
// the filter went to a worker nothing has been drawn yet, so the card is drawn from the list still
// displayed, and the job's done callback draws again.
void QstatsContentFrameWidget::filters_changed() {
  drew_ = false;
  update_stats_content(true);
  // A filter change that already drew the first analysis does not load it twice.
  if (!drew_) draw_content();
}

// Returns a copy of the filter state, so a worker can keep using it while the user changes the
// controls.
qstats::Filters QstatsContentFrameWidget::current_filters() const {
  qstats::Filters filters;
  filters.type = category_type_;
  filters.test = test_name_;
  filters.significant_only = significant_->isChecked();
  filters.search = search_pattern_;
  return filters;
}

// Any search still running is stopped first, so that an answer to older filters does not replace
// the new list. filtered_upto_ is taken before the filtering starts: results appended during a
// worker's search lie beyond it, and a later results_grew begins there.
void QstatsContentFrameWidget::update_stats_content(bool reloadIndex) {
  stop_search();
  filtered_upto_ = results_ ? results_->size() : 0;
  if (!results_) {
    apply_filtered({}, reloadIndex);
    return;
  }
  if (qstats::filter_is_slow(*results_, current_filters())) {
    filter_on_worker(reloadIndex);
    return;
  }
  apply_filtered(qstats::filter_results(*results_, current_filters()), reloadIndex);
}

// The old size must be read before the list is replaced, since reposition compares the two.
// Drawing comes before the label because draw_content may clamp or clear show_index_.
void QstatsContentFrameWidget::apply_filtered(std::vector<uint32_t> places, bool reload) {
  const size_t before = display_.size();
  display_ = std::move(places);
  const auto moved = qstats::reposition(show_index_, before, display_.size(), reload);
  show_index_ = moved.position;
  if (moved.draw) draw_content();
  update_nav_label();
}

// Prefers the session's runner. The result is null in a view without a session until
// filter_on_worker makes own_jobs_, so callers check it.
JobRunner* QstatsContentFrameWidget::search_jobs() const { return session_ ? &session_->jobs() : own_jobs_.get(); }

bool QstatsContentFrameWidget::searching() const {
  const JobRunner* jobs = search_jobs();
  return search_job_ && jobs && jobs->running(search_job_);
}

// Clearing the id makes searching() false at once, whatever the runner still has to finish.
void QstatsContentFrameWidget::stop_search() {
  JobRunner* jobs = search_jobs();
  if (search_job_ && jobs) jobs->stop(search_job_);
  search_job_ = 0;
  show_search_progress(false);
}

// A search through millions of texts takes about as long as the battery that made them: the
// progress bar shows how far it is, unless a battery or an export has it.
void QstatsContentFrameWidget::show_search_progress(bool on) {
  if (!on) {
    // Only a bar this view put up is hidden; showing_search_ keeps a battery's or an export's
    // progress on screen when a search ends.
    if (search_poll_) search_poll_->stop();
    if (showing_search_ && progressbar_) {
      progressbar_->hide();
      KelvorStyle::set_progress_text({});
    }
    showing_search_ = false;
    return;
  }
  if (!progressbar_ || progressbar_->isVisible()) return;
  search_value_ = 0;
  // The maximum is at least 1 because Qt shows a range of 0 to 0 as a busy indicator. One step
  // stands for one result looked at.
  progressbar_->setRange(0, static_cast<int>(std::max<size_t>(1, results_->size())));
  progressbar_->setValue(0);
  KelvorStyle::set_progress_text(QStringLiteral("Searching Statistics"));
  progressbar_->show();
  showing_search_ = true;
  // The timer is made once and reused by later searches. Every 100 ms it adds the tokens waiting
  // in the job's queue, and the value is capped at the maximum.
  if (!search_poll_) {
    search_poll_ = new QTimer(this);
    search_poll_->setInterval(100);
    connect(search_poll_, &QTimer::timeout, this, [this] {
      const JobRunner* jobs = search_jobs();
      ProgressQueue* queue = jobs && search_job_ ? jobs->progress(search_job_) : nullptr;
      if (!queue || !progressbar_ || !showing_search_) return;
      search_value_ += queue->take();
      progressbar_->setValue(static_cast<int>(std::min<long>(search_value_, progressbar_->maximum())));
    });
  }
  search_poll_->start();
}

// The texts of many results are built again to be searched: on a worker, over a copy of the
// results' numbers, while the variables are held unchanged. What it finds is found again by
// pair, as the user may remove results meanwhile.
void QstatsContentFrameWidget::filter_on_worker(bool reload) {
  if (!session_ && !own_jobs_) own_jobs_ = std::make_unique<JobRunner>();
  JobRunner* jobs = search_jobs();
  // The numbers alone: the analyses the store holds whole are the interface thread's (their
  // q-values change under it), so the worker builds its own.
  auto copy = std::make_shared<const QuickResults>(results_->copy_on(results_->variables()));
  // Shared by both halves of the job: work fills it and done reads it. It carries pairs rather
  // than places because places shift when a result is removed: after place 3 goes, what was at
  // place 7 is at 6.
  auto found = std::make_shared<std::vector<uint64_t>>();
  // Captured by the work closure although the closure never reads it, so that the hold lasts as
  // long as the closure does.
  auto hold = std::make_shared<ReadingHold>(session_);
  Job job;
  job.work = [copy, found, hold, filters = current_filters()](const WorkerControl& control) {
    for (const uint32_t k : qstats::filter_results(*copy, filters, control)) found->push_back((*copy)[k].pair());
  };
  // The id is cleared first so that searching() is false while the list is replaced. Pairs that
  // results_ no longer holds are left out.
  job.done = [this, found, reload] {
    search_job_ = 0;
    show_search_progress(false);
    std::vector<uint32_t> places;
    places.reserve(found->size());
    for (const uint64_t pair : *found)
      if (const auto k = results_->find(pair)) places.push_back(static_cast<uint32_t>(*k));
    apply_filtered(std::move(places), reload);
    // filters_changed returned long before this point and drew from the old list, so a reload
    // draws the card even where reposition asks for no drawing.
    if (reload) draw_content();
  };
  search_job_ = jobs->start(std::move(job));
  show_search_progress(true);
  // This text stays until apply_filtered calls update_nav_label at the end of the search.
  nav_label_->setText(QStringLiteral("Searching %1 results…").arg(results_->size()));
  nav_label_->setAccessibleName(nav_label_->text());
}

// Builds only the one analysis it shows. A position past the end moves to the last entry, so 5 in
// a list of 3 becomes 2. Without a position, entries or results, the card is cleared and the
// position dropped; it does not pick a first entry itself.
void QstatsContentFrameWidget::draw_content() {
  drew_ = true;
  if (show_index_ && !display_.empty() && results_) {
    if (*show_index_ >= display_.size()) show_index_ = display_.size() - 1;
    card_->load_variable(results_->analysis(display_[*show_index_]));
  } else {
    show_index_.reset();
    card_->clear_variable();
  }
}

// The card is stale in three cases: the position now yields another analysis object, a q-value
// line appeared or vanished, or its text changed. Checking first avoids loading the card again on
// each refresh. With nothing shown, or a position outside the list, it does nothing.
void QstatsContentFrameWidget::reload_if_stale() {
  const StatAnalysisPtr& shown = card_->stat();
  if (!shown || !show_index_ || *show_index_ >= display_.size()) return;
  const auto line = q_value_line(*shown);
  const QLabel* label = card_->q_value_label();
  const bool stale = displayed(*show_index_) != shown || static_cast<bool>(line) != (label != nullptr) ||
                     (line && label->text().toStdString() != *line);
  if (stale) draw_content();
}

void QstatsContentFrameWidget::refresh_stats() {
  update_stats_content(false);
  reload_if_stale();  // the q-values may have changed under the card shown
}

// Draws in any case, because the same position in another set of results is another analysis even
// when reposition sees no reason to draw.
void QstatsContentFrameWidget::init_stats(std::shared_ptr<QuickResults> results) {
  results_ = std::move(results);
  update_stats_content(true);
  draw_content();
}

// Filters only the tail: with 500 results done and 520 now present, places 500 to 519 are looked
// at and the matches appended, which keeps the list in store order. A store smaller than
// filtered_upto_ did not just grow, so it is filtered again in full, as it is when the tail alone
// would be slow.
void QstatsContentFrameWidget::results_grew() {
  if (!results_ || searching()) return;  // the search running takes the new ones when it ends
  if (results_->size() < filtered_upto_) {
    refresh_stats();
    return;
  }
  if (qstats::filter_is_slow(*results_, current_filters(), filtered_upto_)) {
    refresh_stats();
    return;
  }
  std::vector<uint32_t> places = display_;
  const auto added = qstats::filter_results(*results_, current_filters(), {}, filtered_upto_);
  places.insert(places.end(), added.begin(), added.end());
  filtered_upto_ = results_->size();
  apply_filtered(std::move(places), false);
}

// Keeps the places in step with the store: with 2, 5 and 7 displayed, removing place 5 leaves 2
// and 6. filtered_upto_ drops by one as well, or results_grew would skip a result. It neither
// moves the position nor draws; that is left to the caller. A result not found in the store
// changes nothing.
void QstatsContentFrameWidget::remove_statistic(const StatAnalysisPtr& stat) {
  if (!results_) return;
  const auto k = results_->find(*stat);
  if (!k) return;
  // The session takes it out of the store next: the places after it move up by one.
  std::erase(display_, static_cast<uint32_t>(*k));
  for (auto& place : display_)
    if (place > *k) --place;
  if (filtered_upto_ > *k) --filtered_upto_;
  // Without a session (a view on its own) the view's results are its own to change.
  if (!session_) results_->erase(*k);
}

// Stops at the last entry instead of wrapping round. Adding one to the index, rather than taking
// one from the size, keeps the test right for an empty list, whose unsigned size would wrap.
void QstatsContentFrameWidget::show_next() {
  if (!show_index_ || *show_index_ + 1 >= display_.size()) return;
  ++*show_index_;
  draw_content();
  update_nav_label();
}

// The test for 0 must come before the decrement, as the index is unsigned.
void QstatsContentFrameWidget::show_previous() {
  if (!show_index_ || *show_index_ == 0) return;
  --*show_index_;
  draw_content();
  update_nav_label();
}

// Each change of position ends here, since this also moves the thumb. The text is set before
// place_nav_label because that measures the label's width.
void QstatsContentFrameWidget::update_nav_label() {
  nav_label_->setText(qstats::nav_label_text(show_index_, display_.size(), search_pattern_, category_label_,
                                             test_label_, significant_->isChecked()));
  nav_label_->setAccessibleName(nav_label_->text());
  place_nav_label();
  update_scrollbar();
}

// Adds the preferred widths of the label and the widgets of both layouts, with 4 pixels of spacing
// each, and compares the sum plus 8 with the view's width. A sum of 1000 fits from a width of 1008
// on. The flow layout nested in first_line_ has no widget of its own, so its contents are counted
// by the second loop alone.
void QstatsContentFrameWidget::place_nav_label() {
  int needed = nav_label_->sizeHint().width();
  for (int i = 0; i < first_line_->count(); ++i)
    if (QWidget* w = first_line_->itemAt(i)->widget()) needed += w->sizeHint().width() + 4;
  for (int i = 0; i < first_row_->count(); ++i)
    if (QWidget* w = first_row_->itemAt(i)->widget(); w && w != nav_label_) needed += w->sizeHint().width() + 4;
  const bool fits = needed + 8 <= width();
  const bool in_first = first_row_->indexOf(nav_label_) >= 0;
  // Already in the right row: leaving here spares the layouts a change on every resize step.
  if (fits == in_first) return;
  if (fits) {
    label_row_->removeWidget(nav_label_);
    first_row_->addWidget(nav_label_);
  } else {
    first_row_->removeWidget(nav_label_);
    label_row_->addWidget(nav_label_, 1);
  }
}

void QstatsContentFrameWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place_nav_label();
}

void QstatsContentFrameWidget::update_scrollbar() {
  if (!scrollbar_) return;
  // Setting the value while the slider is held down emits sliderMoved; the flag keeps
  // on_slider_moved from taking that for a drag by the user.
  updating_scrollbar_ = true;
  const auto thumb = qstats::position_thumb(show_index_, display_.size());
  const int length = std::max(1, static_cast<int>(std::lround((thumb.last - thumb.first) * RESOLUTION)));
  scrollbar_->setRange(0, RESOLUTION - length);
  scrollbar_->setPageStep(length);
  scrollbar_->setSingleStep(length);
  const int value = static_cast<int>(std::lround(thumb.first * RESOLUTION));
  scrollbar_->setValue(value);
  scrollbar_->setSliderPosition(value);
  updating_scrollbar_ = false;
}

// Only notes where the dragged thumb starts, kept within the trough by drag_thumb. No analysis is
// loaded until the release, so a drag across a long list builds just the one selected.
void QstatsContentFrameWidget::on_slider_moved(int value) {
  const size_t n = display_.size();
  if (updating_scrollbar_ || n == 0) return;
  scrolled_distance_ = qstats::drag_thumb(static_cast<double>(value) / RESOLUTION, n).first;
  dragged_ = true;
}

// The list may have become empty during the drag, hence the second check. update_nav_label runs
// even without a selection, so the thumb settles exactly on the position's place.
void QstatsContentFrameWidget::on_slider_released() {
  const size_t n = display_.size();
  // Only a drag selects: a click on the thumb keeps the analysis shown.
  if (dragged_ && n > 0) {
    show_index_ = qstats::release_position(scrolled_distance_, n);
    draw_content();
  }
  scrolled_distance_ = 0.0;
  dragged_ = false;
  update_nav_label();
}

// Qt emits actionTriggered after moving the slider but before taking over the value, so resetting
// the slider here cancels the step. SliderMove is left out because it stands for the drag itself.
void QstatsContentFrameWidget::on_scrollbar_action(int action) {
  // The arrows and clicks in the trough select nothing: the thumb goes back where it was.
  if (action != QAbstractSlider::SliderMove) update_scrollbar();
}

void QstatsContentFrameWidget::bind_scroll_wheel() { wheel_binding_->bind(); }

void QstatsContentFrameWidget::unbind_scroll() { wheel_binding_->unbind(); }

// A scrollable area under the pointer has priority, and it keeps the wheel even at its end, so the
// view does not jump to another analysis while someone reads. A positive step goes down the text
// or to the next analysis.
bool QstatsContentFrameWidget::wheel(int step, const QPoint& point) {
  if (card_->descriptive_scroll_bar_set() && inside(card_->descriptive_canvas(), point)) {
    // A step moves as many lines as a wheel notch does elsewhere on this desktop.
    QScrollBar* lines = card_->descriptive_canvas()->verticalScrollBar();
    lines->setValue(lines->value() + step * QApplication::wheelScrollLines() * lines->singleStep());
    return true;
  }
  // The report scrolls its own text where it has more than it shows.
  QPlainTextEdit* report = card_->report_box();
  // A maximum above 0 means the report is longer than its box; a report that fits lets the wheel
  // change the analysis.
  if (report->verticalScrollBar()->maximum() > 0 && inside(report, point)) {
    QScrollBar* lines = report->verticalScrollBar();
    lines->setValue(lines->value() + step * QApplication::wheelScrollLines() * lines->singleStep());
    return true;
  }
  if (step > 0)
    show_next();
  else
    show_previous();
  return true;
}

// Works on places in results_: the displayed ones, or 0 to size - 1 for all. Exactly 10000 results
// start at once, 10001 are asked about first.
void QstatsContentFrameWidget::export_qstats(bool displayed) {
  if (export_) return;  // one export at a time; its buttons are disabled meanwhile
  if (!results_) return;
  std::vector<uint32_t> stats = display_;
  if (!displayed) {
    stats.resize(results_->size());
    std::iota(stats.begin(), stats.end(), 0u);
  }
  if (stats.size() <= ASK_ABOVE_EXPORT) {
    start_export(std::move(stats));
    return;
  }
  // A report of many thousands of results takes long to write and to read: asked first.
  const size_t count = stats.size(), parts = (count + STATS_PER_FILE - 1) / STATS_PER_FILE;
  // The callback has to close a window that does not exist yet when the callback is made, so both
  // share this holder, filled once the window is constructed. The QPointer turns null if the
  // window is deleted earlier.
  auto question = std::make_shared<QPointer<CustomMessageWindow>>();
  *question = new CustomMessageWindow(
      window(), QStringLiteral("Export to file"),
      QStringLiteral("Exporting %1 results writes %2 documents of up to %3 results each, which takes a while. "
                     "Export them all?")
          .arg(count)
          .arg(parts)
          .arg(STATS_PER_FILE),
      QStringLiteral("WARNING"), QStringLiteral("Export"),
      [guard = QPointer<QstatsContentFrameWidget>(this), question, stats = std::move(stats)]() mutable {
        if (*question) (*question)->close_window();
        // The view may be gone, or another export may have begun, while the question was open.
        if (guard && !guard->export_) guard->start_export(std::move(stats));
      });
}

void QstatsContentFrameWidget::start_export(std::vector<uint32_t> places) {
  try {
    const QString folder =
        ask_folder_ ? ask_folder_(this)
                    : QFileDialog::getExistingDirectory(this, QStringLiteral("Select Folder to Save Files"));
    // An empty path means the choice was cancelled; nothing has been changed up to here.
    if (folder.isEmpty()) return;
    export_value_ = 0;
    // The bar counts two steps for each result, so 150 results give a maximum of 300.
    export_maximum_ = 2 * static_cast<long>(places.size());
    // The export reads a copy of the results' numbers and builds the analyses of one document
    // at a time, so a series of thousands never holds them all.
    auto stats = std::make_shared<const QuickResults>(results_->subset(places));
    if (progressbar_) {
      progressbar_->setRange(0, static_cast<int>(std::max(1L, export_maximum_)));
      progressbar_->setValue(0);
      KelvorStyle::set_progress_text(EXPORT_LABEL);
      progressbar_->show();
    }
    // Both buttons stay disabled until finish_export enables them again.
    export_all_->setEnabled(false);
    export_displayed_->setEnabled(false);
    export_ = std::make_unique<ExportJob>(
        this,
        [stats, dir = folder.toStdString()](const WorkerControl& control) {
          // Called for one range of results at a time, from start up to but not including end;
          // capturing stats keeps the copy alive for as long as the export needs it.
          const AnalysisPart part = [stats](size_t start, size_t end) { return whole_analyses(*stats, start, end); };
          // After the documents an earlier export left in the folder, never over them.
          return FileExporter("docx").export_statistics_in_parts(
              stats->size(), part, false_discovery_summary(false_discovery_counts(*stats)),
              [&control](int token) { control.post(token); }, dir, STATS_PER_FILE, next_free_part(dir));
        },
        "Error Saving files: ", [this](long tokens) { show_export_progress(tokens); },
        [this](const QString& status) { finish_export(status); }, session_);
  } catch (const LoaderError& error) {
    new CustomMessageWindow(window(), QString::fromStdString(error.title()), QString::fromStdString(error.message()));
  } catch (const std::exception& error) {
    new CustomMessageWindow(window(), QStringLiteral("Export to file"), QString::fromUtf8(error.what()));
  }
}

// tokens is the number that arrived since the last call, so it is added up here. export_ must
// still exist, as its elapsed time is read.
void QstatsContentFrameWidget::show_export_progress(long tokens) {
  export_value_ += tokens;
  show_counted_export(progressbar_, EXPORT_LABEL.toStdString(), export_value_, export_maximum_,
                      export_->elapsed_seconds());
}

// export_ is cleared before exportFinished is emitted, so a listener can start the next export
// straight away.
void QstatsContentFrameWidget::finish_export(const QString& status) {
  export_.reset();
  if (progressbar_) {
    progressbar_->hide();
    KelvorStyle::set_progress_text({});
  }
  export_all_->setEnabled(true);
  export_displayed_->setEnabled(true);
  log::info("qstats_view", status.toStdString());
  new CustomMessageWindow(window(), QStringLiteral("Export to file"), status, QStringLiteral("INFO"));
  emit exportFinished(status);
}

}  // namespace morvane
