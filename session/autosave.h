#pragma once
// Autosave: while the session has unsaved changes, a detached copy of it is written to the
// recovery file every two minutes and after each finished job, on a worker of the session's
// job runner. Only the copy is made on the user-interface thread; encoding, compressing and
// writing happen on the worker. One write at a time: a request while one runs is taken up
// when it ends.

#include <QObject>
#include <QTimer>
#include <chrono>
#include <filesystem>

#include "session/job_runner.h"
#include "session/session.h"

namespace morvane {

inline constexpr std::chrono::milliseconds kAutosaveInterval = std::chrono::minutes(2);

class Autosaver : public QObject {
  Q_OBJECT

 public:
  Autosaver(Session& session, JobRunner& runner, std::filesystem::path file, QObject* parent = nullptr);

  const std::filesystem::path& file() const { return file_; }
  // Starts a write when the session has unsaved changes (and none runs).
  void save_now();
  // A normal close or a saved session: the recovery file goes (and any write is stopped).
  void discard();
  bool writing() const { return runner_.running(writing_); }

 signals:
  // A write ended: `failure` is empty when it succeeded.
  void written(const QString& failure);

 private:
  void session_modified(bool modified);

  Session& session_;
  JobRunner& runner_;
  std::filesystem::path file_;
  QTimer timer_;
  JobRunner::Id writing_ = 0;
  bool again_ = false;  // a request came while a write ran
};

}  // namespace morvane
