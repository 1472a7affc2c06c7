#pragma once
// CstatsContentFrameWidget: the "Custom Statistics" view. It holds the analyses the user made
// in the test selection and predictor search windows (both opened from its toolbar, one of
// each at a time), shows one at a time in its card with the newest last, filters them by
// search text and significance, and exports all of them to Word documents.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "analysis/progress.h"
#include "analysis/statanalysis.h"
#include "analysis/statvar.h"
#include "app/gui_settings.h"
#include "guiWidgets/export_job.h"
#include "guiWidgets/result_card.h"
#include "guiWidgets/view_wheel.h"
#include "session/session.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollBar;

namespace morvane {

// A top-level child window of the view: its close request and `saveAndClose()` end it.
class CstatsChildWindow : public QWidget {
  Q_OBJECT

 public:
  explicit CstatsChildWindow(QWidget* opener);

 signals:
  void saveAndClose();

 protected:
  void closeEvent(QCloseEvent* event) override;
};

class CstatsContentFrameWidget : public QWidget, public StatisticResultsOwner {
  Q_OBJECT

 public:
  // Shows the session's custom analyses and follows their changes; adds and removes through it.
  CstatsContentFrameWidget(QWidget* parent, std::vector<StatvarPtr> variables, Session& session,
                           const FontTable& setting, QProgressBar* progressbar);
  ~CstatsContentFrameWidget() override;

  void draw_content() override;
  // Shows the newest analysis again.
  void refresh_stats();
  void update_variables(std::vector<StatvarPtr> list);
  void update_stats_content(bool reload_index, bool redraw);
  void update_stats_content() override { update_stats_content(false, false); }
  void bind_scroll_wheel() override;
  void unbind_scroll();
  const std::vector<StatAnalysisPtr>& all_stats() const;
  void remove_statistic(const StatAnalysisPtr& stat) override;
  bool is_stale(const StatAnalysis& stat) const override { return session_ && session_->is_stale(stat); }
  Session* session() const override { return session_; }
  // Runs the test again on the present data, as a job; its results replace the old ones in
  // one undoable step.
  void run_again(const StatAnalysisPtr& stat) override;
  // Where a re-run gets the filter and weight lines of the data it runs on: the texts it
  // replaces had them.
  using LinesSource = std::function<std::vector<std::string>()>;
  void set_preparation_lines(LinesSource source) { preparation_lines_ = std::move(source); }
  bool rerunning() const { return session_ && session_->jobs().running(rerun_job_); }
  void export_stats();

  // "Variable Test" and "Find Predictor".
  void open_select_window();
  void open_predictor_window();

  // Browsing, as the wheel and the scrollbar do it.
  void step(int steps);
  void on_slider_moved(int value);
  void on_slider_released();

  const std::vector<StatAnalysisPtr>& display_stats() const { return display_stats_; }
  std::optional<size_t> show_index() const { return show_index_; }
  const QString& search_pattern() const { return search_pattern_; }
  const std::vector<StatvarPtr>& variables() const { return variables_; }
  bool wheel_bound() const { return wheel_binding_->bound(); }
  bool export_running() const { return static_cast<bool>(export_); }

  QLabel* nav_label() const { return nav_label_; }
  QLineEdit* search_field() const { return search_; }
  QCheckBox* significant_box() const { return significant_; }
  QPushButton* variable_test_button() const { return variable_test_; }
  QPushButton* find_predictor_button() const { return find_predictor_; }
  QPushButton* export_button() const { return export_button_; }
  QScrollBar* scrollbar() const { return scrollbar_; }
  StatisticResultsWidget* card() const { return card_; }
  bool card_shown() const;
  CstatsChildWindow* select_window() const { return select_window_; }
  CstatsChildWindow* predictor_window() const { return predictor_window_; }

  // Asks for the export folder; the folder dialog by default. Tests answer it themselves.
  using FolderAsker = std::function<QString(QWidget* parent)>;
  void set_folder_asker(FolderAsker asker) { ask_folder_ = std::move(asker); }

 signals:
  void exportFinished(const QString& status);
  // The card's figure was clicked: where the plot editor opens.
  void figureClicked(const StatAnalysisPtr& stat);

 private:
  void build();
  void update_nav_label();
  bool wheel(int step, const QPoint& global_position);
  CstatsChildWindow* open_child(bool predictor);
  void close_child(bool predictor);
  void show_export_progress(long tokens);
  void finish_export(const QString& status);

  std::vector<StatvarPtr> variables_;
  QPointer<Session> session_;
  JobRunner::Id rerun_job_ = 0;
  LinesSource preparation_lines_;
  size_t known_count_ = 0;  // the list's length when last shown: a longer list shows its newest
  std::vector<StatAnalysisPtr> display_stats_;
  std::optional<size_t> show_index_;
  QString search_pattern_;
  double scrolled_distance_ = 0.0;
  bool dragged_ = false;
  ViewWheel* wheel_binding_ = nullptr;  // owned as a child
  bool updating_scrollbar_ = false;
  FontTable setting_;
  QPointer<QProgressBar> progressbar_;

  QPushButton* variable_test_ = nullptr;
  QPushButton* find_predictor_ = nullptr;
  QLineEdit* search_ = nullptr;
  QCheckBox* significant_ = nullptr;
  QLabel* nav_label_ = nullptr;
  QPushButton* export_button_ = nullptr;
  QGridLayout* content_layout_ = nullptr;
  StatisticResultsWidget* card_ = nullptr;
  QScrollBar* scrollbar_ = nullptr;
  QPointer<CstatsChildWindow> select_window_;
  QPointer<CstatsChildWindow> predictor_window_;

  std::unique_ptr<ExportJob> export_;
  long export_value_ = 0;
  long export_maximum_ = 0;
  FolderAsker ask_folder_;
};

}  // namespace morvane
