#pragma once
// QstatsContentFrameWidget: the "Quick Statistics" view. One analysis at a time in a result
// card, chosen by the mouse wheel, the view's own scrollbar (which selects an analysis rather
// than scrolling pixels) or Page Up / Page Down; two toolbar rows filter the list by variable
// type, by test, by significance (adjusted for the false discovery rate) and by a
// search text, and export all or the displayed analyses to Word documents on a worker thread.
// It reads the session's quick results as their numbers (quick_results.h): the filters run on
// those, and only the analysis shown is built whole; a search through many result texts runs
// on a worker.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analysis/progress.h"
#include "analysis/statanalysis.h"
#include "app/gui_settings.h"
#include "guiWidgets/export_job.h"
#include "guiWidgets/qstats_filter.h"
#include "guiWidgets/result_card.h"
#include "guiWidgets/view_wheel.h"
#include "session/session.h"

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QTimer;

namespace morvane {

class FlowLayout;

class QstatsContentFrameWidget : public QWidget, public StatisticResultsOwner {
  Q_OBJECT

 public:
  QstatsContentFrameWidget(QWidget* parent, std::shared_ptr<QuickResults> results,
                           const std::map<std::string, FontSpec>& setting, QProgressBar* progressbar);
  ~QstatsContentFrameWidget() override;

  // What the main window and the card call.
  void draw_content() override;
  // The results changed (a removal, an undo, results computed again): filtered again, the
  // position kept where it can be.
  void refresh_stats();
  // Other results (a new run, other work): filtered again from the first.
  void init_stats(std::shared_ptr<QuickResults> results);
  // A running battery appended results: only those are filtered.
  void results_grew();
  void update_stats_content(bool reloadIndex);
  void update_stats_content() override { update_stats_content(false); }
  void bind_scroll_wheel() override;
  void unbind_scroll();
  const std::shared_ptr<QuickResults>& results() const { return results_; }
  // Drops it from the displayed list; the owner hears statisticRemoved and takes it out of
  // the work.
  void remove_statistic(const StatAnalysisPtr& stat) override;
  // The work its analyses belong to (for undoable plot edits).
  void set_session(Session* session) { session_ = session; }
  Session* session() const override { return session_; }
  // Exports all or the displayed analyses; more than 10,000 are asked about first.
  void export_qstats(bool displayed);
  // Loads the shown analysis again when the card shows it without the q-value it now has
  // (the q-values arrive when the whole run is done).
  void reload_if_stale();

  // Moving through the displayed analyses.
  void show_next();
  void show_previous();
  void update_nav_label();

  // The displayed results: their places in results(), and the analysis of the i-th.
  const std::vector<uint32_t>& display_places() const { return display_; }
  size_t display_count() const { return display_.size(); }
  StatAnalysisPtr displayed(size_t i) const { return results_->analysis(display_.at(i)); }
  // A search through many result texts is running on a worker.
  bool searching() const;
  const qstats::Position& show_index() const { return show_index_; }
  const QString& search_pattern() const { return search_pattern_; }
  double scrolled_distance() const { return scrolled_distance_; }
  bool wheel_bound() const { return wheel_binding_->bound(); }
  bool export_running() const { return static_cast<bool>(export_); }

  StatisticResultsWidget* card() const { return card_; }
  QLabel* nav_label() const { return nav_label_; }
  QLineEdit* search_field() const { return search_; }
  // A filter button of either row by its text ("All", "Continous", ..., "ANOVA", ...).
  QPushButton* filter_button(const QString& text) const;
  QCheckBox* significant_box() const { return significant_; }
  QScrollBar* scrollbar() const { return scrollbar_; }
  QPushButton* export_all_button() const { return export_all_; }
  QPushButton* export_displayed_button() const { return export_displayed_; }

  // Asks for the export's folder; a folder chooser by default. Tests answer it themselves.
  using FolderAsker = std::function<QString(QWidget* parent)>;
  void set_folder_asker(FolderAsker asker) { ask_folder_ = std::move(asker); }

 signals:
  // The card's figure was clicked: where the plot editor opens.
  void figureClicked(const StatAnalysisPtr& stat);
  // "Remove Statistic" took an analysis out of the list.
  void statisticRemoved(const StatAnalysisPtr& stat);
  // The export ended with the exporter's status text (also shown in the message window).
  void exportFinished(const QString& status);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void build_toolbar(QWidget* bar);
  void select_category(int filter);  // -1: "All"
  void select_test(int filter);
  void style_buttons();
  void filters_changed();
  void update_scrollbar();
  void place_nav_label();
  void on_slider_moved(int value);
  void on_slider_released();
  void on_scrollbar_action(int action);
  bool wheel(int step, const QPoint& global_position);
  qstats::Filters current_filters() const;
  void apply_filtered(std::vector<uint32_t> places, bool reload);
  void filter_on_worker(bool reload);
  // The session's jobs run the search; a view without a session runs its own (none until it
  // first searches on a worker).
  JobRunner* search_jobs() const;
  void stop_search();
  void show_search_progress(bool on);
  void start_export(std::vector<uint32_t> places);
  void show_export_progress(long tokens);
  void finish_export(const QString& status);

  std::map<std::string, FontSpec> setting_;
  QPointer<QProgressBar> progressbar_;
  std::shared_ptr<QuickResults> results_;
  QPointer<Session> session_;
  std::vector<uint32_t> display_;
  size_t filtered_upto_ = 0;  // the results the displayed list has been filtered from
  JobRunner::Id search_job_ = 0;
  QTimer* search_poll_ = nullptr;  // owned as a child
  long search_value_ = 0;
  bool showing_search_ = false;
  std::unique_ptr<JobRunner> own_jobs_;  // for a view without a session (tests)
  qstats::Position show_index_;
  QString search_pattern_;
  QString category_label_ = QStringLiteral("All");
  std::string category_type_;
  QString test_label_ = QStringLiteral("All");
  std::string test_name_;
  double scrolled_distance_ = 0.0;
  bool dragged_ = false;
  ViewWheel* wheel_binding_ = nullptr;  // owned as a child
  bool updating_scrollbar_ = false;
  bool drew_ = false;

  QLineEdit* search_ = nullptr;
  QPushButton* all_button_ = nullptr;
  std::vector<QPushButton*> category_buttons_;
  std::vector<QPushButton*> test_buttons_;
  int category_selected_ = -1;
  int test_selected_ = -1;
  QCheckBox* significant_ = nullptr;
  QLabel* nav_label_ = nullptr;
  FlowLayout* first_row_ = nullptr;
  QHBoxLayout* first_line_ = nullptr;
  QHBoxLayout* label_row_ = nullptr;
  QPushButton* export_all_ = nullptr;
  QPushButton* export_displayed_ = nullptr;
  StatisticResultsWidget* card_ = nullptr;
  QScrollBar* scrollbar_ = nullptr;

  std::unique_ptr<ExportJob> export_;
  long export_value_ = 0;
  long export_maximum_ = 0;
  FolderAsker ask_folder_;
};

}  // namespace morvane
