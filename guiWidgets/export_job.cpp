#include "guiWidgets/export_job.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "app/log.h"
#include "desktop/style.h"
#include "guiWidgets/custom_error_window.h"

namespace morvane {

ExportJob::ExportJob(QWidget* view, Work work, std::string failure_prefix, TokensSeen tokens_seen, Finished finished,
                     Session* reads)
    : view_(view), tokens_seen_(std::move(tokens_seen)), finished_(std::move(finished)), hold_(reads) {
  timer_.setInterval(100);
  QObject::connect(&timer_, &QTimer::timeout, view, [this] { hand_over_tokens(); });
  timer_.start();
  clock_.start();
  worker_ = std::thread([this, view, work = std::move(work), failure_prefix = std::move(failure_prefix)] {
    std::string status;
    try {
      status = work(WorkerControl{&queue_, &stop_, 0});
    } catch (const std::exception& error) {
      status = failure_prefix + error.what();
    }
    // Queued on the view: if the view is gone by then, so is the call.
    QMetaObject::invokeMethod(
        view, [this, status] { finish(QString::fromStdString(status)); }, Qt::QueuedConnection);
  });
}

ExportJob::~ExportJob() {
  stop_.request();
  if (worker_.joinable()) worker_.join();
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
  if (worker_.joinable()) worker_.join();
  timer_.stop();
  hand_over_tokens();
  const Finished finished = finished_;  // the view may destroy this job in it
  finished(status);
}

void show_counted_export(QProgressBar* bar, const std::string& label, long value, long maximum,
                         double elapsed_seconds) {
  const long shown = std::min(value, maximum);
  KelvorStyle::set_progress_text(QString::fromStdString(progress_text(label, shown, maximum, elapsed_seconds)));
  if (!bar) return;
  bar->setValue(static_cast<int>(shown));
  if (shown >= maximum) bar->hide();
}

}  // namespace morvane
