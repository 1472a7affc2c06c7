#pragma once
// An export that a view runs on a worker thread: the thread with its progress queue and stop
// request, and a 100 ms timer on the view's thread that hands over the tokens posted since the
// last tick (a failure there stops the ticks and tells the user). Once the work has ended, its status text reaches the view on the view's thread,
// after the last tokens. Destroying a running job asks it to stop and waits: the exporter
// writes its documents whole, so closing a view never leaves half a file.

#include <QElapsedTimer>
#include <QProgressBar>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <thread>

#include "analysis/progress.h"
#include "session/session.h"

namespace morvane {

class ExportJob {
 public:
  using Work = std::function<std::string(const WorkerControl&)>;
  using TokensSeen = std::function<void(long tokens)>;
  // Called last; the view may destroy the job in it.
  using Finished = std::function<void(const QString& status)>;

  // Starts `work` at once. A failure it throws ends the job with `failure_prefix` and the
  // error's text as its status. With `reads`, the session whose objects the work reads keeps
  // them unchanged while the job lives (ReadingHold).
  ExportJob(QWidget* view, Work work, std::string failure_prefix, TokensSeen tokens_seen, Finished finished,
            Session* reads = nullptr);
  ~ExportJob();
  ExportJob(const ExportJob&) = delete;
  ExportJob& operator=(const ExportJob&) = delete;

  double elapsed_seconds() const { return static_cast<double>(clock_.elapsed()) / 1000.0; }

 private:
  void hand_over_tokens();
  void finish(const QString& status);

  QWidget* view_;
  ProgressQueue queue_;
  StopRequest stop_;
  QTimer timer_;
  QElapsedTimer clock_;
  TokensSeen tokens_seen_;
  Finished finished_;
  ReadingHold hold_;
  std::thread worker_;
};

// An export counted in tokens up to `maximum`, on `bar` (which may be absent) and in the bars'
// shared text "{label} - {percent}% ({ETA})"; the bar hides once the count is reached.
void show_counted_export(QProgressBar* bar, const std::string& label, long value, long maximum,
                         double elapsed_seconds);

}  // namespace morvane
