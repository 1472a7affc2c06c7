#pragma once
// An export that a view runs as a job of the session (or of a runner of its own when the view
// has no session): its progress queue, and a 100 ms timer on the view's thread that hands over
// the tokens posted since the last tick (a failure there stops the ticks and tells the user).
// Once the work has ended, its status text reaches the view on the view's thread, after the
// last tokens. Destroying a running job asks it to stop and waits, and so does loading other
// work into the session: the exporter writes its documents whole, so no view ever leaves half
// a file.

#include <QElapsedTimer>
#include <QProgressBar>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "analysis/progress.h"
#include "session/job_runner.h"
#include "session/session.h"

namespace morvane {

class ExportJob {
 public:
  using Work = std::function<std::string(const WorkerControl&)>;
  using TokensSeen = std::function<void(long tokens)>;
  // Called last; the view may destroy the job in it.
  using Finished = std::function<void(const QString& status)>;

  // Starts `work` at once. A failure it throws ends the job with `failure_prefix` and the
  // error's text as its status. With `reads`, the work runs as a job of that session, which
  // keeps what it reads unchanged while the job lives (ReadingHold).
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
  QTimer timer_;
  QElapsedTimer clock_;
  TokensSeen tokens_seen_;
  Finished finished_;
  ReadingHold hold_;
  std::unique_ptr<JobRunner> own_runner_;  // without a session
  QPointer<JobRunner> runner_;
  JobRunner::Id job_ = 0;
  QMetaObject::Connection replaced_;
};

// An export counted in tokens up to `maximum`, on `bar` (which may be absent) and in the bars'
// shared text "{label} - {percent}% ({ETA})"; the bar hides once the count is reached.
void show_counted_export(QProgressBar* bar, const std::string& label, long value, long maximum,
                         double elapsed_seconds);

}  // namespace morvane
