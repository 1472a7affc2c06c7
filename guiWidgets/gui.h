#pragma once
// VarnelGUI: the main window. A welcome screen until a data file or a project is opened; then
// the top bar, the navigation bar with its progress bar, and one of the three views. The work
// itself lives in the window's Session, which the views read and change; the Edit menu undoes
// and redoes its changes, the title shows its name and whether it has unsaved changes, and
// opening other work or closing the window asks before unsaved changes are dropped. The
// descriptives and the quick statistics are generated as jobs of the session that report
// through a progress queue, polled every 100 ms; a change of data recomputes only the quick
// pairs it made stale. The session is autosaved to a recovery file while it has unsaved
// changes.

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "analysis/statanalysis.h"
#include "analysis/statvar.h"
#include "data/load_options.h"
#include "guiWidgets/views.h"
#include "session/prepared_table.h"
#include "session/autosave.h"
#include "session/session.h"

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QWidget;

namespace morvane {

class ProgressQueue;
class WelcomeScreen;
class SettingsWindow;
class DataView;

enum class NavOption { desc, qstat, cstat, data };

inline constexpr int PROGRESS_POLL_MS = 100;

class VarnelGUI : public QMainWindow {
  Q_OBJECT

 public:
  // Shows itself. `load_path` is the path named on the command line, if any: a project
  // (".tavrel") or a data file opens as "Open" would; a path naming no file leaves the welcome
  // screen with a message naming it.
  VarnelGUI(QWidget* root, const std::string& version, std::optional<std::string> load_path = std::nullopt);
  ~VarnelGUI() override;

  static QString title_for(const std::string& version);
  // The command-line path when it names a project.
  const std::optional<std::string>& project_path() const { return project_path_; }

  // Bound to buttons.
  void select_file();
  void load_project(const std::optional<std::string>& default_path = std::nullopt);
  void save_project(const std::optional<std::string>& default_path = std::nullopt);
  void switch_to_descriptives();
  void switch_to_qstats();
  void switch_to_cstats();
  void switch_to_data();
  void open_settings();
  void open_help();

  // Opens a data file or project as "Open" does after its dialog (also for dropped files).
  // False when the path names no file. A data file is read on the worker thread, with the
  // choices of the import preview.
  bool open_path(const std::string& path, const LoadOptions& options = {});
  // Loads the clipboard's text as a table (Ctrl+V): the tab-separated text a spreadsheet copies.
  void paste_table();

  // After a crash or a killed process the recovery file is still there: asks "Recover the
  // work from {time}?" and restores it as unsaved work, or removes it. True when recovered.
  bool offer_recovery();
  // With unsaved changes: Save / Discard / Cancel. True when the work may be replaced.
  bool settle_unsaved_changes(const QString& before);

  enum class UnsavedChoice { save, discard, cancel };
  // The unsaved-changes and recovery questions ask this when set (tests answer in place of
  // the user): the question's text.
  using UnsavedAsker = std::function<UnsavedChoice(const QString& question)>;
  void set_unsaved_asker(UnsavedAsker asker) { unsaved_asker_ = std::move(asker); }
  using RecoveryAsker = std::function<bool(const QString& question)>;
  void set_recovery_asker(RecoveryAsker asker) { recovery_asker_ = std::move(asker); }

  // Internal steps, public for the tests that drive them.
  void load_data();
  void update_content_frame();
  void update_progress_bar();
  void enable_progress_bar(const QString& label);
  void disable_progress_bar();
  void cleanup_welcome_screen();

  // The file dialogs ask this when set (tests answer in place of the user): it gets the
  // dialog's title and filter text and returns the chosen path, empty when cancelled.
  using PathChooser = std::function<QString(const QString& title, const QString& filters)>;
  void set_path_chooser(PathChooser chooser) { path_chooser_ = std::move(chooser); }
  // A save dialog for a file ending in `suffix` (added when the name has none), through the
  // path chooser when set. It asks nothing about a file that is there: the caller does.
  QString choose_save_path(const QString& title, const QString& filters, const QString& suffix);
  // An information or error box over the window that does not wait for its answer.
  void message_box(bool error, const QString& title, const QString& text);
  // Asked in place of the import preview when set: the choices for loading a file, nothing to cancel.
  using LoadOptionsChooser = std::function<std::optional<LoadOptions>(const std::string& path)>;
  void set_load_options_chooser(LoadOptionsChooser chooser) { load_options_chooser_ = std::move(chooser); }
  // Where "⚙️" keeps its settings (user_config_path() by default).
  void set_config_path(std::string path) { config_path_ = std::move(path); }
  // The clock of the progress text's remaining time.
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  void set_clock(Clock clock) { clock_ = std::move(clock); }

  // The work, and what it holds, for the views' owners and the tests.
  Session& session() { return session_; }
  Autosaver& autosave() { return *autosave_; }
  const std::vector<StatvarPtr>& variables() const { return session_.variables(); }
  const std::vector<StatvarPtr>& desc_vars() const { return session_.desc_vars(); }
  std::vector<StatAnalysisPtr> quick_analyses() const { return session_.quick_analyses(); }
  // The analyses the quick statistics view lists (its displayed list, each whole).
  std::vector<StatAnalysisPtr> shown_qstats() const;
  const std::vector<StatAnalysisPtr>& cstats() const { return session_.cstats(); }
  bool generated_descriptive() const { return session_.gen_desc(); }
  bool generated_qstat() const { return session_.gen_qstat(); }
  bool generated_cstat() const { return session_.gen_cstat(); }
  // The loaded variables and the steps that prepared the session's variables from them.
  const PreparedTable& prepared_table() const { return prepared_table_; }
  // A job computing the quick pairs a change made stale runs.
  bool recomputing() const { return session_.jobs().running(recompute_job_); }
  QMenu* edit_menu() const { return edit_menu_; }
  QAction* undo_action() const { return undo_action_; }
  QAction* redo_action() const { return redo_action_; }
  std::optional<NavOption> loading() const { return loading_; }
  NavOption navbar() const { return navbar_; }
  bool navigation_is_on() const { return navigation_is_on_; }
  // A worker runs: reading a data file, or generating a view's content.
  bool generating() const { return static_cast<bool>(job_); }
  // Number of workers started since the window was built.
  int workers_started() const { return workers_started_; }
  const std::string& file_path() const { return file_path_; }
  ProgressQueue* pb_queue() const { return pb_queue_.get(); }
  void set_progress_maximum(int maximum);

  // The lists last given to each view.
  const std::vector<StatvarPtr>& shown_desc_vars() const { return shown_desc_vars_; }

  WelcomeScreen* welcome_screen() const { return welcome_; }
  QWidget* top_bar() const { return top_bar_; }
  QWidget* navigation_bar() const { return nav_bar_; }
  QProgressBar* progress_bar() const { return progress_bar_; }
  QLabel* file_label() const { return file_label_; }
  QPushButton* open_button() const { return open_; }
  QPushButton* save_button() const { return save_; }
  QPushButton* help_button() const { return help_; }
  QPushButton* settings_button() const { return settings_; }
  QPushButton* nav_button(NavOption option) const;
  QWidget* view(NavOption option) const;
  SettingsWindow* settings_window() const;

 signals:
  void closed();
  // A worker's results were handed over (for the tests and the benchmarks).
  void generationFinished(NavOption which);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  struct Generation;

  void build_top_bar();
  void build_navigation_bar();
  void build_welcome_screen();
  void show_bars();
  void enable_navigation();
  void set_generation_buttons(bool enabled, bool navigation);
  void switch_to(NavOption selected);
  void start_descriptives();
  void start_qstats();
  // The variables quick statistics pair: all of them, unless the battery would be so large
  // that the user is asked first (and may choose some or stop); nothing when stopped.
  std::optional<std::vector<StatvarPtr>> variables_to_pair();
  double quick_figure_width() const;
  void finish_load();
  void finish_generation();
  void stop_generation();
  void take_partial_results();
  void take_quick_results(Generation& g);
  void show_desc_view();
  void show_qstat_view();
  void show_cstat_view();
  void show_data_view();
  void preparation_changed();
  void mark_new_custom_results();
  std::vector<std::string> data_lines() const;
  void give_desc_vars();
  void give_qstats(bool init);
  void bind_wheel_to_selected();
  void message(const QString& title, const QString& text);
  void build_edit_menu();
  void update_edit_actions();
  void update_title();
  void connect_session();
  void recompute_stale_pairs();
  void show_restored_work();
  bool save_for_prompt();
  QString choose_path(const QString& title, const QString& filters, bool save);
  bool busy() const { return static_cast<bool>(job_); }

  std::string version_;
  std::optional<std::string> project_path_;
  std::string config_path_;
  PathChooser path_chooser_;
  LoadOptionsChooser load_options_chooser_;
  LoadOptions load_options_;           // how the open data file is read
  std::optional<std::string> pasted_;  // the pasted table's text, in place of a file
  Clock clock_;

  PreparedTable prepared_table_;  // before the session, whose commands refer to it
  Session session_;
  std::unique_ptr<Autosaver> autosave_;
  UnsavedAsker unsaved_asker_;
  RecoveryAsker recovery_asker_;
  JobRunner::Id recompute_job_ = 0;
  bool recompute_again_ = false;
  std::optional<NavOption> loading_;
  NavOption navbar_ = NavOption::desc;
  bool navigation_is_on_ = false;
  std::string file_path_;
  QString prog_label_text_;
  std::chrono::steady_clock::time_point prog_start_time_;
  std::shared_ptr<ProgressQueue> pb_queue_;
  std::unique_ptr<Generation> job_;
  int workers_started_ = 0;

  DescriptivesViewHandle desc_view_;
  QstatsViewHandle qstat_view_;
  CstatsViewHandle cstat_view_;
  std::vector<StatvarPtr> shown_desc_vars_;
  std::shared_ptr<QuickResults> shown_quick_;  // the results the quick view was given

  QWidget* content_ = nullptr;
  WelcomeScreen* welcome_ = nullptr;
  QWidget* top_bar_ = nullptr;
  QWidget* nav_bar_ = nullptr;
  QLabel* file_label_ = nullptr;
  QPushButton* open_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* help_ = nullptr;
  QPushButton* settings_ = nullptr;
  QPushButton* nav_desc_ = nullptr;
  QPushButton* nav_qstat_ = nullptr;
  QPushButton* nav_cstat_ = nullptr;
  QPushButton* nav_data_ = nullptr;
  DataView* data_view_ = nullptr;
  // The custom analyses that got their preparation lines (weak: they are the session's).
  std::set<std::weak_ptr<StatAnalysis>, std::owner_less<>> custom_results_seen_;
  QProgressBar* progress_bar_ = nullptr;
  QMenu* edit_menu_ = nullptr;
  QAction* undo_action_ = nullptr;
  QAction* redo_action_ = nullptr;
  QTimer poll_timer_;
  QPointer<SettingsWindow> settings_window_;
};

}  // namespace morvane
