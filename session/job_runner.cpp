/*
 * Keeps each job in jobs_ from start() until finish() or stop() takes it out. The worker's last
 * act is to queue finish() to the runner's thread, where the worker is joined and `done` runs; a
 * finish() that arrives after stop() finds no entry and returns. Ids count upwards, so it does not
 * hit a later job.
 */
#include "session/job_runner.h"

#include <QMetaObject>
#include <QPointer>
#include <exception>
#include <thread>

#include "app/log.h"

namespace morvane {

struct JobRunner::Running {
  Job job;
  ProgressQueue progress;
  StopRequest stop;
  std::thread thread;

  // The worker uses progress and stop through pointers, so it has to end before the members go;
  // destroying a joinable std::thread would also end the program.
  ~Running() {
    stop.request();
    if (thread.joinable()) thread.join();
  }
};

JobRunner::JobRunner(QObject* parent) : QObject(parent) {}

JobRunner::~JobRunner() { stop_all(); }

JobRunner::Id JobRunner::start(Job job) {
  const Id id = next_id_++;
  auto running = std::make_unique<Running>();
  running->job = std::move(job);
  Running* r = running.get();
  jobs_.emplace(id, std::move(running));
  r->thread = std::thread([this, r, id] {
    const WorkerControl control{&r->progress, &r->stop, r->job.threads};
    try {
      r->job.work(control);
    } catch (const WorkStopped&) {
    } catch (const std::exception& e) {
      log::error("jobs", std::string("A worker failed: ") + e.what());
    }
    // Queued: runs on the runner's thread, or never if the runner is gone by then.
    QMetaObject::invokeMethod(this, [this, id] { finish(id); }, Qt::QueuedConnection);
  });
  return id;
}

ProgressQueue* JobRunner::progress(Id id) const {
  const auto it = jobs_.find(id);
  return it == jobs_.end() ? nullptr : &it->second->progress;
}

void JobRunner::finish(Id id) {
  const auto it = jobs_.find(id);
  if (it == jobs_.end()) return;  // stopped meanwhile
  // Out of the map before `done` runs, so running(id) is already false there and `done` can start
  // a follow-up job.
  std::unique_ptr<Running> r = std::move(it->second);
  jobs_.erase(it);
  if (r->thread.joinable()) r->thread.join();
  const bool stopped = r->stop.requested();
  const QPointer<JobRunner> self(this);  // a `done` step may end the runner's owner, and the runner
  if (!stopped && r->job.done) {
    try {
      r->job.done();
    } catch (const std::exception& e) {  // never through the event loop
      log::error("jobs", std::string("Handing over a worker's results failed: ") + e.what());
    }
  }
  if (self) emit jobFinished(id);
}

void JobRunner::stop(Id id) {
  const auto it = jobs_.find(id);
  if (it == jobs_.end()) return;
  std::unique_ptr<Running> r = std::move(it->second);
  jobs_.erase(it);
  r.reset();  // asks and joins
}

void JobRunner::stop_all() {
  while (!jobs_.empty()) stop(jobs_.begin()->first);
}

}  // namespace morvane
