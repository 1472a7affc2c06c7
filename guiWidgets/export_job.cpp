/*
 * Runs export work on a job runner and brings its progress and result back to a view through
 * callbacks. The worker posts tokens to the queue and leaves its result in a shared string; the
 * timer drains the queue, and finish drains it once more before reporting the status.
 */
#include "guiWidgets/export_job.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "app/log.h"
#include "export/export_workers.h"
#include "desktop/style.h"
#include "guiWidgets/custom_error_window.h"

namespace morvane {

ExportJob::ExportJob(QWidget* view, Work work, std::string failure_prefix, TokensSeen tokens_seen, Finished finished,
                     Session* reads)
    : view_(view), tokens_seen_(std::move(tokens_seen)), finished_(std::move(finished)), hold_(reads) {
  if (reads) {
    runner_ = &reads->jobs();
    // Other work replacing the session's stops the export with the session's other jobs.
    replaced_ = QObject::connect(reads, &Session::workReplaced, view, [this] {
      // Acts only if the runner has already dropped the job; otherwise the ending is left to the
      // job's done callback.
      if (runner_ && !runner_->running(job_)) finish(QString::fromStdString(kExportStopped));
    });
  } else {
    own_runner_ = std::make_unique<JobRunner>();
    runner_ = own_runner_.get();
  }
  timer_.setInterval(100);
  QObject::connect(&timer_, &QTimer::timeout, view, [this] { hand_over_tokens(); });
  timer_.start();
  clock_.start();
  // Shared by the work and done closures, so the text lives as long as either needs it.
  auto status = std::make_shared<std::string>();
  Job job;
  job.work = [this, status, work = std::move(work), failure_prefix = std::move(failure_prefix)](
                 const WorkerControl& control) {
    try {
      *status = work(WorkerControl{&queue_, control.stop, 0});
    } catch (const std::exception& error) {
      *status = failure_prefix + error.what();
    }
  };
  job.done = [this, status] { finish(QString::fromStdString(*status)); };
  job_ = runner_->start(std::move(job));
}

ExportJob::~ExportJob() {
  // The connection's context is the view, which can outlive this job, so it must be cut before the
  // captured pointer goes stale.
  QObject::disconnect(replaced_);
  if (runner_) runner_->stop(job_);  // asks and waits; nothing once it has ended
}

void ExportJob::hand_over_tokens() {
  try {
    tokens_seen_(queue_.take());
  } catch (const std::exception& error) {
    log::error("export", std::string("Export progress: ") + error.what());
    timer_.stop();
    new CustomMessageWindow(view_->window(), QStringLiteral("Export to file"),
                            QStringLiteral("A problem occurred while exporting the data."));
  }
}

void ExportJob::finish(const QString& status) {
  timer_.stop();
  // Must precede the callback, after which this object may be gone.
  hand_over_tokens();
  const Finished finished = finished_;  // the view may destroy this job in it
  finished(status);
}

void show_counted_export(QProgressBar* bar, const std::string& label, long value, long maximum,
                         double elapsed_seconds) {
  // Caps an overshoot: 120 of 100 shows as 100 and hides the bar.
  const long shown = std::min(value, maximum);
  KelvorStyle::set_progress_text(QString::fromStdString(progress_text(label, shown, maximum, elapsed_seconds)));
  if (!bar) return;
  bar->setValue(static_cast<int>(shown));
  if (shown >= maximum) bar->hide();
}

}  // namespace morvane
