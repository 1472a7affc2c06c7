/*
 * Shows the session's custom statistics one at a time, with search, a significance filter,
 * browsing, export and windows for adding more. The session owns the list; update_stats_content
 * filters it into display_stats_, show_index_ points into that filtered list, and draw_content
 * loads the chosen analysis into the single card. Buttons, wheel, keys and scroll bar change
 * show_index_ and then redraw, while changes to the data go to the session and come back through
 * its signals. Reruns and exports work in background jobs whose callbacks update the view.
 */
#include "guiWidgets/cstats_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "analysis/prepared_variables.h"
#include "app/global_settings.h"
#include "app/log.h"
#include "desktop/style.h"
#include "export/export_workers.h"
#include "export/exporter.h"
#include "guiWidgets/desc_paging.h"
#include "guiWidgets/custom_error_window.h"
#include "guiWidgets/predictor_window.h"
#include "guiWidgets/select_stat_var.h"
#include "guiWidgets/variable_card.h"
#include "guiWidgets/widget_kit.h"
#include "guiWidgets/window_fit.h"
#include "session/session.h"
#include "session/state_copy.h"

namespace morvane {
namespace {

// `pattern` must already be lower case; only the text is lowered here.
bool contains_lower(const std::string& text, const QString& pattern) { return q(text).toLower().contains(pattern); }

// The search looks at the result text and the names of the first two items; a list item
// matches through any of its names.
bool matches(const StatAnalysis& a, const QString& pattern) {
  const QString p = pattern.toLower();
  if (contains_lower(a.result_text, p)) return true;
  for (size_t k = 0; k < std::min<size_t>(2, a.statvars.size()); ++k) {
    if (const auto* v = std::get_if<StatvarPtr>(&a.statvars[k]); v && *v && contains_lower((*v)->name, p)) return true;
    if (const auto* list = std::get_if<std::vector<StatvarPtr>>(&a.statvars[k]))
      for (const auto& v : *list)
        if (v && contains_lower(v->name, p)) return true;
  }
  return false;
}

}  // namespace

CstatsChildWindow::CstatsChildWindow(QWidget* opener) : QWidget(opener, Qt::Window) {
  setWindowModality(Qt::ApplicationModal);
  // Escape closes it from the keyboard, as the window manager's close button does.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void CstatsChildWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  // Closing only reports; the view's close_child does the hiding and deleting and clears the
  // "open" flag.
  emit saveAndClose();
}

CstatsContentFrameWidget::CstatsContentFrameWidget(QWidget* parent, std::vector<StatvarPtr> variables,
                                                   Session& session, const FontTable& setting,
                                                   QProgressBar* progressbar)
    : QWidget(parent), variables_(std::move(variables)), session_(&session), setting_(setting), progressbar_(progressbar) {
  // Added, removed, undone or out of date: the list is shown anew, the newest when it grew.
  connect(&session, &Session::cstatsChanged, this, [this] {
    // The comparison is made before the call, which overwrites known_count_. Going from 3 to 4
    // analyses jumps to the newest; going from 4 to 3 keeps the position, moved back if it is now
    // past the end.
    update_stats_content(all_stats().size() > known_count_, true);
  });
  connect(&session, &Session::analysisChanged, this, [this](const StatAnalysisPtr& changed) {
    // Redraws only when the changed analysis is the one on the card; the filters are not applied
    // again.
    if (show_index_ && *show_index_ < display_stats_.size() && display_stats_[*show_index_] == changed) draw_content();
  });
  wheel_binding_ = new ViewWheel(this, [this](int units, QPoint at) { return wheel(units, at); });
  KelvorStyle::set_style(this, QStringLiteral("content_frame.TFrame"));
  setAccessibleName(QStringLiteral("Custom Statistics"));
  build();
  bind_scroll_wheel();
  update_stats_content(true, false);
  draw_content();
}

CstatsContentFrameWidget::~CstatsContentFrameWidget() {
  // Windows still open are closed here so that their global "open" flags are cleared; a flag left
  // set would make open_child refuse that window from then on. close_child binds the wheel again,
  // so unbind_scroll has to come after the loop.
  for (bool predictor : {false, true})
    if (predictor ? predictor_window_ : select_window_) close_child(predictor);
  unbind_scroll();
}

void CstatsContentFrameWidget::build() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QWidget(this);
  KelvorStyle::set_style(bar, QStringLiteral("search_frame.TFrame"));
  auto* row = new QHBoxLayout(bar);
  const QFont italic = font_of(setting_, "text_font_italic");
  variable_test_ = nav_button(QStringLiteral("Variable Test"), bar);
  find_predictor_ = nav_button(QStringLiteral("Find Predictor"), bar);
  const SearchField search = labelled_search_field(bar, italic);
  search_ = search.edit;
  significant_ = new QCheckBox(QStringLiteral("Show only significant"), bar);
  nav_label_ = new ElidedLabel(bar);  // ends in "…" rather than widen the window
  nav_label_->setFont(italic);
  KelvorStyle::set_style(nav_label_, QStringLiteral("simple.TLabel"));
  export_button_ = nav_button(QStringLiteral("Export Stats"), bar);
  // Only the navigation label stretches, so it takes up the spare width and the controls keep
  // their own size.
  for (QWidget* w : std::initializer_list<QWidget*>{variable_test_, find_predictor_, search.label, search_, significant_, nav_label_})
    row->addWidget(w, w == nav_label_ ? 1 : 0);
  row->addWidget(export_button_);
  outer->addWidget(bar);

  auto* content = new QWidget(this);
  KelvorStyle::set_style(content, QStringLiteral("content_frame.TFrame"));
  content_layout_ = new QGridLayout(content);
  content_layout_->setColumnStretch(0, 1);
  content_layout_->setRowStretch(0, 1);
  card_ = new StatisticResultsWidget(this, content, setting_);
  card_->hide();
  connect(card_, &StatisticResultsWidget::figureClicked, this, &CstatsContentFrameWidget::figureClicked);
  scrollbar_ = new QScrollBar(Qt::Vertical, content);
  scrollbar_->setProperty(STYLE_PROPERTY, QStringLiteral("Custom.Vertical.TScrollbar"));
  scrollbar_->setAccessibleName(QStringLiteral("Browse statistics"));
  // One scroll bar unit is one analysis, so a click in the trough moves to the neighbouring one.
  scrollbar_->setPageStep(1);
  content_layout_->addWidget(scrollbar_, 0, 2, 2, 1);
  outer->addWidget(content, 1);

  connect(variable_test_, &QPushButton::clicked, this, &CstatsContentFrameWidget::open_select_window);
  connect(find_predictor_, &QPushButton::clicked, this, &CstatsContentFrameWidget::open_predictor_window);
  connect(export_button_, &QPushButton::clicked, this, &CstatsContentFrameWidget::export_stats);
  connect(significant_, &QCheckBox::toggled, this, [this] {
    update_stats_content(true, false);
    draw_content();
  });
  // textEdited reports typing only, not text set by the program. The focus is given back to the
  // field after the redraw so that typing can go on.
  connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) {
    search_pattern_ = text;
    update_stats_content(true, false);
    draw_content();
    search_->setFocus();
  });
  connect(scrollbar_, &QScrollBar::valueChanged, this, [this](int value) {
    // Values set by update_nav_label are not user input and must not select an analysis.
    if (!updating_scrollbar_) on_slider_moved(value);
  });
  connect(scrollbar_, &QScrollBar::sliderReleased, this, &CstatsContentFrameWidget::on_slider_released);
  auto* next = new QShortcut(QKeySequence(Qt::Key_PageDown), this);
  auto* previous = new QShortcut(QKeySequence(Qt::Key_PageUp), this);
  // The keys work while the focus is anywhere inside this view, but not elsewhere in the window.
  next->setContext(Qt::WidgetWithChildrenShortcut);
  previous->setContext(Qt::WidgetWithChildrenShortcut);
  connect(next, &QShortcut::activated, this, [this] { step(1); });
  connect(previous, &QShortcut::activated, this, [this] { step(-1); });
}

// Being in the layout is the record of whether the card is shown; draw_content adds and removes
// it.
bool CstatsContentFrameWidget::card_shown() const { return content_layout_->indexOf(card_) >= 0; }

// Filters the session's list again and puts show_index_ right. With `reload_index` the newest
// match is selected; without it the position is kept, not the analysis: after removing the second
// of four, the former third is shown. `redraw` asks for a redraw in any case; without it the card
// is redrawn here only when the selection starts or the list becomes empty, so callers that pass
// false call draw_content themselves.
void CstatsContentFrameWidget::update_stats_content(bool reload_index, bool redraw) {
  const size_t before = display_stats_.size();
  std::vector<StatAnalysisPtr> shown;
  known_count_ = all_stats().size();
  for (const auto& a : all_stats()) {
    // An analysis with no significance result counts as not significant and is hidden by the
    // filter.
    if (significant_->isChecked() && !(a->sig_p && *a->sig_p)) continue;
    if (!search_pattern_.isEmpty() && !matches(*a, search_pattern_)) continue;
    shown.push_back(a);
  }
  display_stats_ = std::move(shown);
  const size_t n = display_stats_.size();
  // A reset shows the newest analysis: the last one.
  auto reset = [&] { show_index_ = n ? std::optional<size_t>(n - 1) : std::nullopt; };
  // There was nothing to show before and now there is, so a selection is made even without
  // reload_index.
  if (n > 0 && (!show_index_ || before == 0)) {
    reset();
    if (!redraw) draw_content();
  } else if (before > 0 && n == 0) {
    show_index_.reset();
    if (!redraw) draw_content();
  }
  if (n == 0) show_index_.reset();
  else if (show_index_ && *show_index_ >= n) show_index_ = n - 1;
  if (reload_index) reset();
  if (redraw) draw_content();
  update_nav_label();
}

// Makes the card agree with show_index_. An index past the end is pulled back to the last
// analysis; with nothing to show, the index is dropped and the card is taken out of the layout,
// hidden and emptied.
void CstatsContentFrameWidget::draw_content() {
  if (show_index_ && !display_stats_.empty()) {
    if (*show_index_ >= display_stats_.size()) show_index_ = display_stats_.size() - 1;
    if (!card_shown()) content_layout_->addWidget(card_, 0, 0);
    card_->show();
    card_->load_variable(display_stats_[*show_index_]);
  } else {
    show_index_.reset();
    content_layout_->removeWidget(card_);
    card_->hide();
    card_->clear_variable();
  }
  update_nav_label();
}

void CstatsContentFrameWidget::update_nav_label() {
  const QString pattern = search_pattern_.isEmpty() ? QStringLiteral("All") : search_pattern_;
  const QString significant = significant_->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No");
  const int n = static_cast<int>(display_stats_.size());
  // setRange and setValue emit valueChanged. When the range shrinks from 0..4 to 0..2 with the bar
  // at 4, Qt moves it to 2, and without this flag that would count as a user's choice and start
  // another redraw.
  updating_scrollbar_ = true;
  if (show_index_) {
    // The index counts from 0 and the label from 1: index 2 of 5 reads "Statistic 3 out of 5". The
    // two texts go into one arg call, so a search text that itself contains "%4" is not replaced.
    nav_label_->setText(QStringLiteral("Statistic %1 out of %2 (Search: %3) (Significant Only: %4)")
                            .arg(*show_index_ + 1)
                            .arg(n)
                            .arg(pattern, significant));
    scrollbar_->setRange(0, n - 1);
    scrollbar_->setValue(static_cast<int>(*show_index_));
  } else {
    nav_label_->setText(QStringLiteral("No statistic (Search: %1) (Significant Only: %2)").arg(pattern, significant));
    scrollbar_->setRange(0, 0);
  }
  updating_scrollbar_ = false;
}

void CstatsContentFrameWidget::refresh_stats() { update_stats_content(true, true); }

const std::vector<StatAnalysisPtr>& CstatsContentFrameWidget::all_stats() const {
  // Gives the returned reference something lasting to refer to when there is no session.
  static const std::vector<StatAnalysisPtr> none;
  return session_ ? session_->cstats() : none;
}

void CstatsContentFrameWidget::remove_statistic(const StatAnalysisPtr& stat) {
  // Only the session's list is changed here; the view follows through cstatsChanged.
  if (session_) session_->remove_analysis(stat);
}

// Runs the analysis's test again in a background job. The worker computes into `rerun`, and `stat`
// gets the results only in the done step, through the session, so a failed run leaves the shown
// results alone. Does nothing without a session or a stored test, or while another rerun is going
// on.
void CstatsContentFrameWidget::run_again(const StatAnalysisPtr& stat) {
  if (!session_ || !stat->test || rerunning()) return;
  card_->run_again_button()->setEnabled(false);
  // Shared, because the map is filled here and used in the done step, after this function has
  // returned.
  auto originals = std::make_shared<VariableMap>();
  auto rerun = detached_analysis(*stat, *originals);
  auto ok = std::make_shared<bool>(false);
  // Worked out before the job starts, since widgets may not be read from a worker thread. A window
  // 900 wide gives 900 * 5 / 9 - 30 = 470.
  const double width = window()->width() * 5.0 / 9.0 - 30.0;
  Job job;
  job.work = [rerun, ok, width, test = *stat->test](const WorkerControl& control) {
    *ok = rerun->run_specifc_test(test, width, 0.6, control).value_or(false);
  };
  // Taken as the run starts: the lines of the data it runs on.
  std::vector<std::string> lines = preparation_lines_ ? preparation_lines_() : std::vector<std::string>{};
  // The view may be deleted while the job runs. The results still go to the session then; only the
  // message and the redraw need the view, so `guard` is checked before them.
  job.done = [this, guard = QPointer<CstatsContentFrameWidget>(this), session = session_, stat, rerun, ok, originals,
              lines = std::move(lines)] {
    if (!session) return;
    rebind_variables(*rerun, *originals);
    QString failure;
    if (!*ok) {
      failure = QStringLiteral("The test could not be run again on the present data:\n%1").arg(q(rerun->result_text));
    } else {
      add_preparation_lines(*rerun, lines);
      try {
        session->replace_results(stat, *rerun);
      } catch (const std::exception& e) {  // the data are in use by a running computation
        failure = QString::fromUtf8(e.what());
      }
    }
    if (!failure.isEmpty() && guard) {
      new CustomMessageWindow(this, QStringLiteral("Run Again"), failure);
      draw_content();
    }
  };
  rerun_job_ = session_->jobs().start(std::move(job));
}

void CstatsContentFrameWidget::update_variables(std::vector<StatvarPtr> list) { variables_ = std::move(list); }

// Moves by one analysis whatever the size of `steps`; only its sign counts. At either end it stops
// without wrapping round or redrawing.
void CstatsContentFrameWidget::step(int steps) {
  if (!show_index_ || display_stats_.empty()) return;
  const size_t n = display_stats_.size();
  if (steps > 0 && *show_index_ + 1 < n) ++*show_index_;
  else if (steps < 0 && *show_index_ > 0) --*show_index_;
  else return;
  draw_content();
}

void CstatsContentFrameWidget::on_slider_moved(int value) {
  if (display_stats_.empty()) return;
  dragged_ = scrollbar_->isSliderDown();
  // The position as a share of the list: value 3 of 5 gives 0.6.
  scrolled_distance_ = static_cast<double>(value) / static_cast<double>(display_stats_.size());
  // Loading the card for each position passed in a drag is avoided; on_slider_released reads the
  // final value. Arrow and trough clicks go on and select at once.
  if (dragged_) return;  // a drag selects on release
  show_index_ = std::min<size_t>(display_stats_.size() - 1, static_cast<size_t>(std::max(0, value)));
  draw_content();
}

void CstatsContentFrameWidget::on_slider_released() {
  if (display_stats_.empty()) return;
  show_index_ = std::min<size_t>(display_stats_.size() - 1, static_cast<size_t>(std::max(0, scrollbar_->value())));
  scrolled_distance_ = 0;
  dragged_ = false;
  draw_content();
}

void CstatsContentFrameWidget::bind_scroll_wheel() { wheel_binding_->bind(); }

void CstatsContentFrameWidget::unbind_scroll() { wheel_binding_->unbind(); }

// Handles a wheel turn at a screen position. Over an overflowing text of the card it scrolls that
// text; elsewhere it steps to the next or previous analysis. A text already at its end still takes
// the turn, so scrolling on does not suddenly change the analysis.
bool CstatsContentFrameWidget::wheel(int steps, const QPoint& global_position) {
  if (steps == 0) return false;
  auto inside = [&](const QWidget* w) {
    return w && w->isVisible() && QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).contains(global_position);
  };
  // The card's left column, and its report, scroll their own lines while they overflow.
  auto scroll_lines = [&](QScrollBar* lines) {
    // One step with 3 wheel lines and a single step of 20 moves the bar by 60; setValue keeps it
    // within its range.
    lines->setValue(lines->value() + steps * QApplication::wheelScrollLines() * lines->singleStep());
    return true;
  };
  if (card_shown() && card_->descriptive_scroll_bar_set() && inside(card_->descriptive_canvas()))
    return scroll_lines(card_->descriptive_canvas()->verticalScrollBar());
  if (card_shown() && card_->report_box()->verticalScrollBar()->maximum() > 0 && inside(card_->report_box()))
    return scroll_lines(card_->report_box()->verticalScrollBar());
  step(steps);
  return true;
}

// Opens the predictor window or the test window, or returns null when the global flag says that
// kind is already open. The wheel is unbound while the window is up, and close_child binds it
// again, so each opening needs its matching close.
CstatsChildWindow* CstatsContentFrameWidget::open_child(bool predictor) {
  if (predictor ? global_settings::is_find_predictor_window_open() : global_settings::is_custom_stat_window_open())
    return nullptr;
  if (predictor) global_settings::open_find_predictor_window();
  else global_settings::open_custom_stat_window();
  auto* w = new CstatsChildWindow(this);
  w->setWindowTitle(predictor ? QStringLiteral("Find Predictor") : QStringLiteral("Variable Test"));
  auto* layout = new QVBoxLayout(w);
  const int width = window()->width();
  // What they add reaches the view through the session's signal.
  if (predictor) {
    layout->addWidget(new FindPredictorFrame(w, width, variables_, progressbar_, setting_, *session_, {}));
    fit_window(w, QSize(900, 620), this);
    predictor_window_ = w;
  } else {
    layout->addWidget(new SelectStatVarFrame(w, width, variables_, progressbar_, setting_, *session_, {}));
    fit_window(w, QSize(1200, 860), this);
    select_window_ = w;
  }
  connect(w, &CstatsChildWindow::saveAndClose, this, [this, predictor] { close_child(predictor); });
  w->show();
  unbind_scroll();
  return w;
}

void CstatsContentFrameWidget::close_child(bool predictor) {
  QPointer<CstatsChildWindow>& slot = predictor ? predictor_window_ : select_window_;
  if (slot) {
    CstatsChildWindow* w = slot;
    // The slot is emptied first, so a second call finds no window and only clears the flag and
    // binds the wheel again.
    slot = nullptr;
    w->hide();
    // This can run inside the window's own closeEvent, through saveAndClose, so deletion has to
    // wait for the event loop.
    w->deleteLater();
  }
  if (predictor) global_settings::close_find_predictor_window();
  else global_settings::close_custom_stat_window();
  bind_scroll_wheel();
}

void CstatsContentFrameWidget::open_select_window() { open_child(false); }
void CstatsContentFrameWidget::open_predictor_window() { open_child(true); }

void CstatsContentFrameWidget::export_stats() {
  // One export at a time: export_ stays set until finish_export.
  if (export_) return;
  try {
    const QString folder = ask_folder_ ? ask_folder_(this)
                                       : QFileDialog::getExistingDirectory(this, QStringLiteral("Select Folder to Save Files"));
    if (folder.isEmpty()) return;
    // A copy of the list, so analyses added or removed during the export do not change what is
    // written or the expected total.
    const std::vector<StatAnalysisPtr> analyses = all_stats();
    export_value_ = 0;
    // Progress is counted as two units per analysis: 7 analyses give a maximum of 14.
    export_maximum_ = 2 * static_cast<long>(analyses.size());
    if (progressbar_) {
      // At least 1, because QProgressBar shows a range of 0 to 0 as a busy indicator without a
      // value.
      progressbar_->setRange(0, static_cast<int>(std::max<long>(1, export_maximum_)));
      progressbar_->setValue(0);
      progressbar_->show();
    }
    KelvorStyle::set_progress_text(QStringLiteral("Export Statistics"));
    export_ = std::make_unique<ExportJob>(
        this,
        [analyses, target = folder.toStdString()](const WorkerControl& control) {
          return export_results_worker(FileExporter("docx"), analyses, target, control);
        },
        "Error Saving files: ", [this](long tokens) { show_export_progress(tokens); },
        [this](const QString& status) { finish_export(status); }, session_);
  } catch (const std::exception& error) {
    new CustomMessageWindow(this, QStringLiteral("Export to file"), QString::fromUtf8(error.what()));
  }
}

void CstatsContentFrameWidget::show_export_progress(long tokens) {
  // `tokens` is what was done since the last report, not a total, so it is added up here.
  export_value_ += tokens;
  show_counted_export(progressbar_, "Export Statistics", export_value_, export_maximum_, export_->elapsed_seconds());
}

void CstatsContentFrameWidget::finish_export(const QString& status) {
  // Clearing export_ lets export_stats start again; show_export_progress reads the elapsed time
  // from it and so must not run after this.
  export_.reset();
  if (progressbar_) progressbar_->hide();
  KelvorStyle::set_progress_text({});
  new CustomMessageWindow(this, QStringLiteral("Export to file"), status, QStringLiteral("INFO"));
  emit exportFinished(status);
}

}  // namespace morvane
