#pragma once
// FindPredictorFrame: the predictor search window's content. The user picks an outcome and
// candidate predictors; "Find Predictor" runs the best-predictor finder as an "AutoPrediction"
// analysis on a worker thread, with a progress bar and a Cancel button, so the window stays
// responsive; a finished analysis joins the custom statistics list. A check box keeps
// predictors that look derived from the outcome in the search's consensus.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/progress.h"
#include "analysis/statanalysis.h"
#include "analysis/statvar.h"
#include "app/gui_settings.h"
#include "session/job_runner.h"
#include "session/state_copy.h"
#include "session/session.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;

namespace morvane {

class FindPredictorFrame : public QWidget {
  Q_OBJECT

 public:
  using UpdateCframe = std::function<void(bool reload_index, bool redraw)>;

  // `progressbar` is the view's and stays unused: the window shows its own.
  FindPredictorFrame(QWidget* master, int main_w_width, std::vector<StatvarPtr> variables, QProgressBar* progressbar,
                     const FontTable& setting, Session& session, UpdateCframe update_cframe);
  ~FindPredictorFrame() override;

  // Moving names between the left list, the outcome slot and the predictors.
  void use_selected_left();      // double click in the left list
  void add_selected();           // "Add Selected →"
  void return_predictors(int clicked_row = -1);  // double click in the predictor list
  void remove_selected();        // "Remove Selected"
  void clear_outcome();          // "Clear"
  void set_outcome(const QString& name);
  void key_navigation(QListWidget* list, const QString& text);

  // "Find Predictor": checks, then starts the search on the worker.
  void find_predictor();
  // "Cancel": stops the running search at its next step; nothing is added.
  void cancel();
  bool running() const { return static_cast<bool>(job_); }

  QString outcome() const { return outcome_; }
  QStringList left_names() const;
  QStringList predictor_names() const;
  QListWidget* left_list() const { return left_; }
  QListWidget* predictor_list() const { return predictors_; }
  QLabel* outcome_label() const { return outcome_label_; }
  QPushButton* button(const QString& text, int nth = 0) const;
  QProgressBar* search_progress() const { return progress_; }
  QCheckBox* keep_derived_box() const { return keep_derived_; }

  // The warning, question and error boxes; a test answers them in place of the user. The
  // answer matters for the question only (true: yes).
  enum class Box { Warning, Question, Error };
  using BoxAsker = std::function<bool(Box kind, const QString& title, const QString& text)>;
  void set_box_asker(BoxAsker asker) { ask_ = std::move(asker); }

 signals:
  // A search ended: `added` when its analysis joined the list (not after a cancel or failure).
  void searchFinished(bool added);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Job {
    ProgressQueue queue;
    StopRequest stop;
    JobRunner::Id id = 0;  // a job of the session
    StatAnalysisPtr analysis;  // on copies of the variables while it runs
    VariableMap originals;     // the copies → the session's variables
    bool ok = false;
    std::atomic<bool> done{false};  // set by the worker as its last step
  };

  void build();
  void insert_left(const QString& name);
  void insert_predictor(const QString& name);
  void show_outcome();
  bool box(Box kind, const QString& title, const QString& text);
  void poll();
  void finish();
  void set_running(bool running);

  int main_w_width_;
  std::vector<StatvarPtr> variables_;
  FontTable setting_;
  QPointer<Session> session_;
  UpdateCframe update_cframe_;
  BoxAsker ask_;

  QString outcome_;
  QListWidget* left_ = nullptr;
  QListWidget* predictors_ = nullptr;
  QLabel* outcome_label_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QCheckBox* keep_derived_ = nullptr;
  QPushButton* find_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QTimer* poll_timer_ = nullptr;
  std::unique_ptr<Job> job_;
};

}  // namespace morvane
