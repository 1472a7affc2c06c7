#pragma once
// SelectStatVarFrame: the test selection window's content. Variables move between "All data"
// and "Selected data"; the selected types decide the offered tests (test_selection.h); a test
// button fills the setup panel below (prepare_statistics.cpp), whose run buttons hand lists of
// variables to `execute_tests`, which runs one analysis per combination as a job of the
// session, on copies of the variables, and adds the successful ones to the session's custom
// analyses (one undoable step). A run goes on when the window closes; closing the main window
// stops it.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/progress.h"
#include "analysis/statanalysis.h"
#include "analysis/statvar.h"
#include "app/gui_settings.h"
#include "session/session.h"

class QComboBox;
class QGroupBox;
class QListWidget;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace morvane {

struct ChosenRunState;

class SelectStatVarFrame : public QWidget {
  Q_OBJECT

 public:
  // The custom view's refresh: (reset the shown position, redraw).
  using UpdateCframe = std::function<void(bool reload_index, bool redraw)>;
  using ItemLists = std::vector<std::vector<AnalysisItem>>;

  SelectStatVarFrame(QWidget* master, int main_w_width, std::vector<StatvarPtr> variables, QProgressBar* progressbar,
                     const FontTable& setting, Session& session, UpdateCframe update_cframe);
  ~SelectStatVarFrame() override;

  void update_available_stats();
  void add_test_button(const std::string& test);
  // Fills the setup panel with the rows of the test (prepare_statistics.cpp).
  void prepare_statistics(const std::string& test);
  // Runs `test` on every combination of the non-empty lists on a worker thread.
  void execute_tests(const std::string& test, const ItemLists& lists);

  void select_all_vars();
  void deselect_all_vars();
  void move_to_selected_var_listbox();
  void move_to_all_var_listbox();
  static void sort_listbox(QListWidget* list);
  // A key press with this text in `list` (empty text: a key without a character).
  void key_navigation(QListWidget* list, const QString& text);

  void enable_progress_bar(const QString& label);
  void disable_progress_bar();
  void update_progress_bar();

  // The selected variables in the order of the main window's list.
  std::vector<StatvarPtr> selection() const;
  double figure_width() const { return main_w_width_ * 5.0 / 9.0 - 30.0; }

  QListWidget* all_list() const { return all_list_; }
  QListWidget* selected_list() const { return selected_list_; }
  QPushButton* select_all_button() const { return select_all_; }
  QPushButton* deselect_all_button() const { return deselect_all_; }
  std::vector<QPushButton*> test_buttons() const;
  QWidget* setup_panel() const { return panel_; }
  // The row frames of the setup panel, by title, and the run button of each.
  std::vector<QGroupBox*> setup_rows() const;
  QGroupBox* setup_row(const QString& title, int nth = 0) const;
  static QPushButton* run_button(QGroupBox* row);
  static std::vector<QComboBox*> choosers(QGroupBox* row);
  bool running() const { return running_runs_ > 0; }

  // What the run buttons call; `execute_tests` unless a test listens in its place.
  using TestRunner = std::function<void(const std::string& test, const ItemLists& lists)>;
  void set_test_runner(TestRunner runner) { runner_ = std::move(runner); }
  void run_test(const std::string& test, const ItemLists& lists);

  // Where message windows of a run appear: over this window.
  QWidget* message_parent() const;

 signals:
  // A run ended and its analyses were handed over (also when all failed).
  void testsFinished(int added, const QStringList& failed);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void clear_setup_panel();
  void after_selection_change();
  StatvarPtr by_name(const QString& name) const;
  // Appends a finished run's analyses, asks the view to refresh and shows the run's messages
  // over `parent`; the failure lines.
  static QStringList hand_over(const ChosenRunState& run, Session* session, const UpdateCframe& update,
                               QWidget* parent);
  void finish_run(const std::shared_ptr<ChosenRunState>& run, const QStringList& failed);

  // prepare_statistics.cpp
  QGroupBox* add_row(const QString& title);
  void build_rows(const std::string& test);

  int main_w_width_;
  std::vector<StatvarPtr> variables_;
  QPointer<QProgressBar> progressbar_;
  FontTable setting_;
  QPointer<Session> session_;
  UpdateCframe update_cframe_;
  TestRunner runner_;

  QListWidget* all_list_ = nullptr;
  QListWidget* selected_list_ = nullptr;
  QPushButton* select_all_ = nullptr;
  QPushButton* deselect_all_ = nullptr;
  QScrollArea* tests_scroll_ = nullptr;
  QWidget* tests_column_ = nullptr;
  QVBoxLayout* tests_layout_ = nullptr;
  QWidget* panel_ = nullptr;
  QVBoxLayout* panel_layout_ = nullptr;

  // Key search: the last character and the list it was typed in.
  QString last_key_;
  QListWidget* last_key_list_ = nullptr;

  // Progress of the current run.
  std::shared_ptr<ProgressQueue> queue_;
  QString prog_label_;
  std::chrono::steady_clock::time_point prog_start_;
  QTimer* poll_timer_ = nullptr;
  int running_runs_ = 0;
};

}  // namespace morvane
