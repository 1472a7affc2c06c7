#pragma once
// The one place the desktop program runs its workers. A job's work runs on a thread of its
// own with a progress queue and a stop request (the WorkerControl every worker of analysis/
// takes); when the work returns, its `done` step runs on the runner's thread (the
// user-interface thread). Stopping a job asks it to stop and waits for it; its `done` step
// does not run then. The runner stops and joins every job when it is destroyed, so no thread
// outlives the window that started it.

#include <QObject>
#include <functional>
#include <map>
#include <memory>

#include "analysis/progress.h"

namespace morvane {

struct Job {
  // On the worker thread. Whatever it computes it keeps in its own captures for `done`.
  std::function<void(const WorkerControl&)> work;
  // On the runner's thread after `work` returned, unless the job was stopped.
  std::function<void()> done;
  unsigned threads = 0;  // the pool size the work may use; 0: one per core
};

class JobRunner : public QObject {
  Q_OBJECT

 public:
  using Id = int;

  explicit JobRunner(QObject* parent = nullptr);
  ~JobRunner() override;

  Id start(Job job);
  bool running(Id id) const { return jobs_.count(id) > 0; }
  bool busy() const { return !jobs_.empty(); }
  // The job's progress queue (nullptr when it is not running).
  ProgressQueue* progress(Id id) const;
  // Stops the job and waits for it; nothing when it is not running.
  void stop(Id id);
  void stop_all();

 signals:
  void jobFinished(JobRunner::Id id);

 private:
  struct Running;
  void finish(Id id);

  std::map<Id, std::unique_ptr<Running>> jobs_;
  Id next_id_ = 1;
};

}  // namespace morvane
