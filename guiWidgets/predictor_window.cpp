/*
 * Lets the user sort variables into one outcome and a list of predictors, then runs a predictor
 * search on a worker. A name moves between the left list, the outcome slot and the predictor list,
 * leaving one as it enters another. find_predictor builds a Job and starts it; the timer then
 * polls the job on the window's thread, moves the progress bar and calls finish once the worker
 * reports done. job_ is set while a search is running or being cancelled, so it serves as the
 * guard against a second start.
 */
#include "guiWidgets/predictor_window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include "analysis/prepared_variables.h"
#include "analysis/predictor_search.h"
#include "analysis/test_catalogue.h"
#include "app/global_settings.h"
#include "desktop/style.h"
#include "data/classify.h"
#include "guiWidgets/custom_error_window.h"
#include "guiWidgets/widget_kit.h"
#include "session/session.h"

namespace morvane {
namespace {

const QString kHint = QStringLiteral("<double-click from left>");

// Where `name` goes among the list's names sorted without regard to case.
int sorted_position(const QListWidget* list, const QString& name) {
  // Counting the smaller names works even if the list is not in order. "height" among Age, sex and
  // Weight has one smaller name and goes to position 1; an equal name is not counted.
  int position = 0;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text().compare(name, Qt::CaseInsensitive) < 0) ++position;
  return position;
}

}  // namespace

// The progress bar passed in is left unused; build makes the frame's own. The poll timer is only
// prepared here and starts with a search.
FindPredictorFrame::FindPredictorFrame(QWidget* master, int main_w_width, std::vector<StatvarPtr> variables,
                                       QProgressBar*, const FontTable& setting,
                                       Session& session, UpdateCframe update_cframe)
    : QWidget(master),
      main_w_width_(main_w_width),
      variables_(std::move(variables)),
      setting_(setting),
      session_(&session),
      update_cframe_(std::move(update_cframe)) {
  KelvorStyle::set_style(this, QStringLiteral("content_frame.TFrame"));
  setAccessibleName(QStringLiteral("Find Predictor"));
  if (master) {
    const std::string icon = global_settings::get_icon_png_path();
    if (!icon.empty()) master->window()->setWindowIcon(QIcon(q(icon)));
  }
  poll_timer_ = new QTimer(this);
  poll_timer_->setInterval(100);
  connect(poll_timer_, &QTimer::timeout, this, &FindPredictorFrame::poll);
  build();
}

FindPredictorFrame::~FindPredictorFrame() {
  if (job_) {  // closing the window ends its search at the next step
    // The worker writes through a raw pointer to the Job, so it has to be stopped before job_
    // frees that Job. With the stop requested first, the call below joins a worker that is already
    // on its way out.
    job_->stop.request();
    if (session_) session_->jobs().stop(job_->id);
  }
}

// Creates the widgets, fills the left list and connects the signals last, so filling sets off no
// handler. In the grid the left box spans two rows beside outcome and predictors, with the check
// box and the run line below.
void FindPredictorFrame::build() {
  auto* grid = new QGridLayout(this);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  const QFont text_font = font_of(setting_, "text_font");

  auto titled = [this](const QString& title) {
    auto* box = new QGroupBox(title, this);
    KelvorStyle::set_style(box, QStringLiteral("PlotEditor.TLabelframe"));
    return box;
  };
  auto make_list = [&](QWidget* parent, const QString& name) {
    auto* list = new QListWidget(parent);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setFont(text_font);
    list->setAccessibleName(name);
    list->verticalScrollBar()->setProperty(STYLE_PROPERTY, QStringLiteral("Custom.Vertical.TScrollbar"));
    list->installEventFilter(this);
    return list;
  };
  // Returns the buttons in the order of the texts; the connections below rely on that by using
  // indices 0, 1 and 2.
  auto button_row = [&](QWidget* parent, QVBoxLayout* layout, std::initializer_list<QString> texts) {
    auto* row = new QHBoxLayout;
    std::vector<QPushButton*> out;
    for (const auto& t : texts) {
      out.push_back(nav_button(t, parent));
      row->addWidget(out.back());
    }
    layout->addLayout(row);
    return out;
  };

  // Left: every offered name.
  auto* all_box = titled(QStringLiteral("All data"));
  auto* all_layout = new QVBoxLayout(all_box);
  left_ = make_list(all_box, QStringLiteral("All data"));
  all_layout->addWidget(left_);
  const auto left_buttons = button_row(
      all_box, all_layout, {QStringLiteral("Select All"), QStringLiteral("Deselect All"), QStringLiteral("Add Selected →")});
  grid->addWidget(all_box, 0, 0, 2, 1);

  // Right, upper: the outcome slot.
  auto* outcome_box = titled(QStringLiteral("Outcome"));
  auto* outcome_row = new QHBoxLayout(outcome_box);
  outcome_row->addWidget(new QLabel(QStringLiteral("Selected:"), outcome_box));
  outcome_label_ = new QLabel(outcome_box);
  outcome_label_->setFont(text_font);
  outcome_label_->setAccessibleName(QStringLiteral("Outcome"));
  outcome_row->addWidget(outcome_label_, 1);
  auto* clear = nav_button(QStringLiteral("Clear"), outcome_box);
  outcome_row->addWidget(clear);
  grid->addWidget(outcome_box, 0, 1);

  // Right, lower: the predictors.
  auto* predictor_box = titled(QStringLiteral("Predictors"));
  auto* predictor_layout = new QVBoxLayout(predictor_box);
  predictors_ = make_list(predictor_box, QStringLiteral("Predictors"));
  predictor_layout->addWidget(predictors_);
  const auto predictor_buttons =
      button_row(predictor_box, predictor_layout,
                 {QStringLiteral("Select All"), QStringLiteral("Deselect All"), QStringLiteral("Remove Selected")});
  grid->addWidget(predictor_box, 1, 1);
  grid->setRowStretch(0, 1);
  grid->setRowStretch(1, 2);

  // Above the run: whether a predictor that alone separates the outcome stays in.
  keep_derived_ = new QCheckBox(QStringLiteral("Keep predictors that look derived from the outcome"), this);
  keep_derived_->setAccessibleName(keep_derived_->text());
  keep_derived_->setFont(text_font);
  grid->addWidget(keep_derived_, 2, 0, 1, 2);

  // Bottom: the run, its progress and its Cancel.
  auto* bottom = new QHBoxLayout;
  find_ = nav_button(QStringLiteral("Find Predictor"), this);
  progress_ = new QProgressBar(this);
  progress_->setAccessibleName(QStringLiteral("Predictor search progress"));
  progress_->setTextVisible(true);
  progress_->hide();
  cancel_ = nav_button(QStringLiteral("Cancel"), this);
  cancel_->hide();
  bottom->addWidget(find_, 1);
  bottom->addWidget(progress_, 1);
  bottom->addWidget(cancel_);
  grid->addLayout(bottom, 3, 0, 1, 2);

  std::vector<std::string> names;
  for (const auto& v : variables_)
    if (v->type != kLabel) names.push_back(v->name);
  std::sort(names.begin(), names.end());
  for (const auto& n : names) left_->addItem(q(n));
  show_outcome();

  connect(left_buttons[0], &QPushButton::clicked, left_, &QListWidget::selectAll);
  connect(left_buttons[1], &QPushButton::clicked, left_, &QListWidget::clearSelection);
  connect(left_buttons[2], &QPushButton::clicked, this, &FindPredictorFrame::add_selected);
  connect(predictor_buttons[0], &QPushButton::clicked, predictors_, &QListWidget::selectAll);
  connect(predictor_buttons[1], &QPushButton::clicked, predictors_, &QListWidget::clearSelection);
  connect(predictor_buttons[2], &QPushButton::clicked, this, &FindPredictorFrame::remove_selected);
  connect(clear, &QPushButton::clicked, this, &FindPredictorFrame::clear_outcome);
  connect(find_, &QPushButton::clicked, this, &FindPredictorFrame::find_predictor);
  connect(cancel_, &QPushButton::clicked, this, &FindPredictorFrame::cancel);
  connect(left_, &QListWidget::itemDoubleClicked, this, [this] { use_selected_left(); });
  connect(predictors_, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { return_predictors(predictors_->row(item)); });
}

// nth counts from 0 among buttons with this text, needed because Select All and Deselect All each
// appear twice. The && makes it count down on matching texts alone; too high an nth gives nullptr.
QPushButton* FindPredictorFrame::button(const QString& text, int nth) const {
  for (auto* b : findChildren<QPushButton*>())
    if (b->text() == text && nth-- == 0) return b;
  return nullptr;
}

QStringList FindPredictorFrame::left_names() const {
  QStringList out;
  for (int i = 0; i < left_->count(); ++i) out << left_->item(i)->text();
  return out;
}

QStringList FindPredictorFrame::predictor_names() const {
  QStringList out;
  for (int i = 0; i < predictors_->count(); ++i) out << predictors_->item(i)->text();
  return out;
}

// outcome_ holds the state and the label just mirrors it, so this has to follow each change of
// outcome_; the hint is not a name.
void FindPredictorFrame::show_outcome() {
  outcome_label_->setText(outcome_.isEmpty() ? kHint : outcome_);
  outcome_label_->setStyleSheet(outcome_.isEmpty() ? QStringLiteral("color: #666;") : QStringLiteral("color: black;"));
}

void FindPredictorFrame::insert_left(const QString& name) { left_->insertItem(sorted_position(left_, name), name); }

void FindPredictorFrame::insert_predictor(const QString& name) {
  if (predictor_names().contains(name)) return;
  predictors_->insertItem(sorted_position(predictors_, name), name);
}

// Puts an earlier, different outcome back on the left and takes the new one out of the predictors,
// so no variable is both. Removing the name from the left list is the caller's task.
void FindPredictorFrame::set_outcome(const QString& name) {
  if (!outcome_.isEmpty() && outcome_ != name) insert_left(outcome_);
  for (auto* item : predictors_->findItems(name, Qt::MatchExactly)) delete predictors_->takeItem(predictors_->row(item));
  outcome_ = name;
  show_outcome();
}

void FindPredictorFrame::use_selected_left() {
  QListWidgetItem* item = left_->currentItem();
  // An item can stay current after it was deselected; then nothing is moved.
  if (!item || !item->isSelected()) return;
  const QString name = item->text();
  delete left_->takeItem(left_->row(item));
  if (outcome_.isEmpty()) set_outcome(name);
  else insert_predictor(name);
}

// The names are collected first because taking items out shifts the rows. With no outcome yet,
// selecting A, B and C makes A the outcome and B and C predictors.
void FindPredictorFrame::add_selected() {
  QStringList chosen;
  for (int i = 0; i < left_->count(); ++i)
    if (left_->item(i)->isSelected()) chosen << left_->item(i)->text();
  for (const QString& name : chosen) {
    for (auto* item : left_->findItems(name, Qt::MatchExactly)) delete left_->takeItem(left_->row(item));
    if (outcome_.isEmpty()) set_outcome(name);
    else insert_predictor(name);
  }
}

// Moves the selected predictors back to the left. The clicked row counts when there is no
// selection, and a row out of range is ignored.
void FindPredictorFrame::return_predictors(int clicked_row) {
  QStringList names;
  for (int i = 0; i < predictors_->count(); ++i)
    if (predictors_->item(i)->isSelected()) names << predictors_->item(i)->text();
  if (names.isEmpty() && clicked_row >= 0 && clicked_row < predictors_->count())
    names << predictors_->item(clicked_row)->text();
  for (const QString& name : names) {
    for (auto* item : predictors_->findItems(name, Qt::MatchExactly)) delete predictors_->takeItem(predictors_->row(item));
    insert_left(name);
  }
}

void FindPredictorFrame::remove_selected() {
  bool any = false;
  for (int i = 0; i < predictors_->count(); ++i) any = any || predictors_->item(i)->isSelected();
  if (any) return_predictors();
}

void FindPredictorFrame::clear_outcome() {
  if (outcome_.isEmpty()) return;
  insert_left(outcome_);
  outcome_.clear();
  show_outcome();
}

void FindPredictorFrame::key_navigation(QListWidget* list, const QString& text) {
  const int n = list->count();
  if (n == 0) return;
  const int current = list->currentItem() && list->currentItem()->isSelected() ? list->currentRow() : -1;
  for (int step = 1; step <= n; ++step) {
    // Starts after the current row and wraps, so repeating a letter walks through its matches:
    // with 5 rows and current 3 the order is 4, 0, 1, 2, 3. With nothing selected, current is -1
    // and the search begins at row 0.
    const int i = (current + step) % n;
    if (list->item(i)->text().startsWith(text, Qt::CaseInsensitive)) {
      list->clearSelection();
      list->setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
      list->scrollToItem(list->item(i));
      return;
    }
  }
}

bool FindPredictorFrame::eventFilter(QObject* watched, QEvent* event) {
  auto* list = qobject_cast<QListWidget*>(watched);
  if (list && (list == left_ || list == predictors_) && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {  // the keyboard's double click
      if (list == left_) use_selected_left();
      else return_predictors();
      return true;
    }
    const QString text = key->text();
    // Space and keys with Ctrl or Alt go on to the list, which keeps its own selection keys and
    // shortcuts.
    if (!text.isEmpty() && text.at(0).isPrint() && !text.at(0).isSpace() &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      key_navigation(list, text.left(1));
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Of the message boxes, a question answered Yes is the one that gives true. If ask_ is set it
// answers instead, and its result is passed on.
bool FindPredictorFrame::box(Box kind, const QString& title, const QString& text) {
  if (ask_) return ask_(kind, title, text);
  switch (kind) {
    case Box::Warning: QMessageBox::warning(this, title, text); return false;
    case Box::Question: return QMessageBox::question(this, title, text) == QMessageBox::Yes;
    case Box::Error: QMessageBox::critical(this, title, text); return false;
  }
  return false;
}

void FindPredictorFrame::set_running(bool running) {
  find_->setEnabled(!running);
  keep_derived_->setEnabled(!running);
  progress_->setVisible(running);
  cancel_->setVisible(running);
  // cancel() disables the button, so each new search has to enable it again.
  cancel_->setEnabled(running);
  // Find Predictor was just disabled and cannot hold the keyboard focus.
  if (running) cancel_->setFocus();
}

void FindPredictorFrame::find_predictor() {
  if (job_ || !session_) return;
  if (outcome_.isEmpty()) {
    box(Box::Warning, QStringLiteral("No Outcome"), QStringLiteral("Please double-click a variable on the left to set the outcome."));
    return;
  }
  if (const auto refusal = weighted_test_refusal(TEST_AUTOPREDICTORSELECTION, session_->state().preparation)) {
    box(Box::Warning, QStringLiteral("Weighted Cases"), q(*refusal));
    return;
  }
  if (predictors_->count() == 0 &&
      !box(Box::Question, QStringLiteral("No Predictors"), QStringLiteral("No predictors selected. Continue anyway?")))
    return;

  auto find = [this](const QString& name) -> StatvarPtr {
    for (const auto& v : variables_)
      if (q(v->name) == name) return v;
    return nullptr;
  };
  try {
    const StatvarPtr outcome = find(outcome_);
    if (!outcome) throw std::invalid_argument("No variable is named " + outcome_.toStdString() + ".");
    std::vector<StatvarPtr> chosen;
    for (const QString& name : predictor_names())
      if (const auto v = find(name)) chosen.push_back(v);
    auto job = std::make_unique<Job>();
    std::vector<std::vector<AnalysisItem>> items{{outcome, chosen}};
    // Has to come before the analysis is built from items; the result stays in the job, and finish
    // hands it to rebind_variables.
    job->originals = detach_variables(items);
    job->analysis = std::make_shared<StatAnalysis>(items.front());
    job->analysis->keep_derived_predictors = keep_derived_->isChecked();
    progress_->setRange(0, predictor_search_steps(*outcome));
    progress_->setValue(0);
    progress_->setFormat(QStringLiteral("Finding predictors - %p%"));
    // The worker gets the address of the Job, which stays the same when the unique_ptr is moved
    // into job_ below.
    Job* j = job.get();
    // Five ninths of the main window's width less 30: 1080 gives 570. The factor 5.0 keeps the
    // division in floating point.
    const double width = main_w_width_ * 5.0 / 9.0 - 30.0;
    // An empty result counts as failure through value_or(false). ok is written before done is set,
    // so once poll has seen done, finish can read ok.
    job->id = session_->jobs().start({[j, width](const WorkerControl&) {
                                        j->ok = j->analysis
                                                    ->run_specifc_test(TEST_AUTOPREDICTORSELECTION, width, 0.6,
                                                                       WorkerControl{&j->queue, &j->stop, 1})
                                                    .value_or(false);
                                        j->done.store(true);
                                      },
                                      {}});
    // Taken over after start has succeeded; if start throws, job_ stays empty and the window
    // remains ready for another try.
    job_ = std::move(job);
    set_running(true);
    poll_timer_->start();
  } catch (const std::exception& e) {
    box(Box::Error, QStringLiteral("Run Error"),
        QStringLiteral("An error occurred while running the analysis:") + QString::fromUtf8(e.what()));
  }
}

void FindPredictorFrame::cancel() {
  if (!job_) return;
  // Merely asks the worker to stop. job_ stays in place until the worker sets done and poll calls
  // finish, so the window does not block.
  job_->stop.request();
  cancel_->setEnabled(false);
  progress_->setFormat(QStringLiteral("Cancelling..."));
}

void FindPredictorFrame::poll() {
  if (!job_) return poll_timer_->stop();
  // take() supplies the steps to add; the cap holds the bar at its maximum if more arrive than
  // predictor_search_steps foretold.
  progress_->setValue(std::min(progress_->maximum(), progress_->value() + job_->queue.take()));
  if (job_->done.load()) finish();
}

void FindPredictorFrame::finish() {
  poll_timer_->stop();
  if (session_) session_->jobs().stop(job_->id);  // its work has returned: this joins it
  // Moving the job out empties job_ first, so a handler of searchFinished can start the next
  // search at once. The local owner frees it when the method returns.
  const std::unique_ptr<Job> job = std::move(job_);
  // Done for cancelled and failed searches too, which is why it stands before the first return.
  rebind_variables(*job->analysis, job->originals);
  set_running(false);
  // A requested stop wins even if the search got to its end: the result is dropped.
  if (job->stop.requested()) {
    emit searchFinished(false);
    return;
  }
  try {
    const StatAnalysis& a = *job->analysis;
    if (job->ok) {
      if (session_) session_->add_custom_analyses({job->analysis});
      if (update_cframe_) update_cframe_(true, true);
    } else {
      QStringList names;
      for (const QString& name : predictor_names()) names << name;
      // The lists stay usable during a search, so the predictors on screen may have changed; the
      // analysis's own list takes precedence when it holds one.
      if (const auto* list = std::get_if<std::vector<StatvarPtr>>(&a.statvars.at(1))) {
        names.clear();
        for (const auto& v : *list) names << q(v->name);
      }
      // The three-argument arg replaces its markers in one pass, so a % in a variable name is not
      // taken for a marker.
      new CustomMessageWindow(this, QStringLiteral("Quick Stats"),
                              QStringLiteral("There was a problem in generating the following Statistics:\n"
                                             "Statistics for (%1, %2) - %3")
                                  .arg(q(a.v1 ? a.v1->name : std::string()), names.join(QLatin1Char(',')),
                                       q(a.result_text)));
    }
  } catch (const std::exception& e) {
    box(Box::Error, QStringLiteral("Run Error"),
        QStringLiteral("An error occurred while running the analysis:") + QString::fromUtf8(e.what()));
  }
  emit searchFinished(job->ok);
}

}  // namespace morvane
