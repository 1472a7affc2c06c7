/*
 * Turns timer ticks, finished jobs and direct calls into recovery writes through save_now, which
 * does nothing while the session is unmodified. The outcome of a write passes from the worker to
 * `done` in a shared string.
 */
#include "session/autosave.h"

#include <memory>

#include "session/recovery.h"
#include "session/state_copy.h"

namespace morvane {

Autosaver::Autosaver(Session& session, JobRunner& runner, std::filesystem::path file, QObject* parent)
    : QObject(parent), session_(session), runner_(runner), file_(std::move(file)) {
  timer_.setInterval(kAutosaveInterval);
  connect(&timer_, &QTimer::timeout, this, &Autosaver::save_now);
  connect(&session_, &Session::modifiedChanged, this, &Autosaver::session_modified);
  connect(&runner_, &JobRunner::jobFinished, this, [this](JobRunner::Id id) {
    if (id != writing_) save_now();  // after each finished job, while modified
  });
  if (session_.modified()) timer_.start();
}

void Autosaver::session_modified(bool modified) {
  if (modified && !timer_.isActive()) timer_.start();
  if (!modified) discard();
}

void Autosaver::save_now() {
  if (!session_.modified()) return;
  if (writing()) {
    again_ = true;
    return;
  }
  auto copy = std::make_shared<ProjectState>(detached_copy(session_.state()));
  auto failure = std::make_shared<QString>();
  Job job;
  job.work = [copy, failure, file = file_](const WorkerControl&) {
    // Caught here because the runner would only log the error and still run `done`, which would
    // then report an empty failure, meaning success.
    try {
      write_recovery(*copy, file);
    } catch (const std::exception& e) {
      *failure = QString::fromStdString(e.what());
    }
  };
  job.done = [this, failure] {
    emit written(*failure);
    if (again_) {
      again_ = false;
      save_now();
    }
  };
  writing_ = runner_.start(std::move(job));
}

void Autosaver::discard() {
  timer_.stop();
  again_ = false;
  // Waits for a running write, which could otherwise put the file back after its removal.
  runner_.stop(writing_);
  remove_recovery(file_);
}

}  // namespace morvane
