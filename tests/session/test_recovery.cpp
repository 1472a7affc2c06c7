/*
 * Checks that unsaved work can be brought back from a recovery file and that writing it in the
 * background does not disturb the session. A session's state is written by write_recovery(), read
 * by read_recovery() and handed to a new session; the writer may be killed midway and the file may
 * be damaged. Autosaver does the same writing as a job of a JobRunner, whose work runs on another
 * thread while its done part runs on the thread that started it. That second part arrives through
 * the Qt event loop, so the tests have to wait on a signal or process events before they look at
 * the outcome.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "project/project_file.h"
#include "session/autosave.h"
#include "session/recovery.h"
#include "session/state_copy.h"
#include "session_data.h"

using namespace morvane;
namespace fs = std::filesystem;

namespace {

// A folder of its own for each test, removed afterwards.
struct Folder {
  // The process id keeps test runs at the same time apart, and the test's name keeps the tests of
  // one run apart.
  fs::path path = fs::temp_directory_path() /
                  ("morvane_recovery_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  Folder() {
    // A run that was killed may have left a folder of this name, since process ids come round
    // again.
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Folder() {
    // With an error code remove_all() reports failure without throwing; an exception leaving a
    // destructor would end the whole test program.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// Restored analyses are other objects than the ones saved, so they are compared by their texts, in
// order.
std::vector<std::string> result_texts(const std::vector<StatAnalysisPtr>& list) {
  std::vector<std::string> out;
  for (const auto& a : list) out.push_back(a->result_text);
  return out;
}

}  // namespace

TEST(Recovery, RoundTripRestoresTheWorkAsModified) {
  morvane::testing::core_app();
  Folder folder;
  const fs::path file = folder.path / "state" / "recovery.tavrel";  // the folder is made
  Session s;
  morvane::testing::load_generated(s);
  s.change_type(s.variables()[3], kLabel);
  EXPECT_FALSE(recovery_written_at(file));
  write_recovery(detached_copy(s.state()), file);
  const auto written = recovery_written_at(file);
  ASSERT_TRUE(written);
  EXPECT_LE(std::llabs(written->secsTo(QDateTime::currentDateTime())), 60);

  Session recovered;
  // The empty path and the true make this work that is stored nowhere: it counts as modified and
  // goes by the name "Untitled".
  recovered.restore(read_recovery(file), {}, true);
  EXPECT_TRUE(recovered.modified());
  EXPECT_EQ(recovered.display_name(), "Untitled");  // saved nowhere yet
  ASSERT_EQ(recovered.variables().size(), 4u);
  EXPECT_EQ(recovered.variables()[3]->type, kLabel);
  EXPECT_EQ(result_texts(recovered.quick_analyses()), result_texts(s.quick_analyses()));
  remove_recovery(file);
  EXPECT_FALSE(fs::exists(file));
  remove_recovery(file);  // none: nothing happens
}

TEST(Recovery, AKilledWriterLeavesThePreviousFileIntact) {
  morvane::testing::core_app();
  Folder folder;
  const fs::path file = folder.path / "recovery.tavrel";
  Session s;
  morvane::testing::load_generated(s);
  write_recovery(s.state(), file);
  const auto previous = result_texts(s.quick_analyses());
  // One analysis fewer makes the two states differ in their texts, so the check at the end can
  // tell a whole state from a mixture.
  s.remove_analysis(s.quick_analyses()[0]);
  const ProjectState next = detached_copy(s.state());

  // A child writes the next state over and over; it is killed at whatever point it reached.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child must never leave this block, or it would run the rest of the test as a second
  // process.
  if (child == 0) {
    ::close(ready[0]);
    bool told = false;
    for (;;) {
      // The byte goes out before the first write, so the kill can fall before, during or between
      // writes; that is why either state is accepted at the end. It is sent once, and tried again
      // if it did not get through.
      if (!told) told = ::write(ready[1], "x", 1) == 1;
      try {
        write_recovery(next, file);
      } catch (...) {
      }
    }
  }
  ::close(ready[1]);
  char byte;
  // Blocks until the child has reached its loop, so that the kill does not come before the child
  // runs.
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  ::kill(child, SIGKILL);
  // The kill takes effect on its own time; waiting for the child's end ensures that nobody writes
  // the file while it is read below.
  int status = 0;
  ::waitpid(child, &status, 0);

  // The file holds one whole state, the previous one or the next.
  const ProjectState read = read_recovery(file);
  const auto texts = result_texts(read.qstats);
  EXPECT_TRUE(texts == previous || texts == result_texts(next.qstats));
  // What the killed writer left beside it is not the recovery file.
  for (const auto& entry : fs::directory_iterator(folder.path))
    if (entry.path() != file) EXPECT_NE(entry.path().extension(), ".tavrel") << entry.path();
}

TEST(Recovery, ADamagedFileIsRefusedWithTheReason) {
  Folder folder;
  const fs::path file = folder.path / "recovery.tavrel";
  { std::ofstream(file) << "not a project"; }
  try {
    read_recovery(file);
    FAIL() << "a damaged recovery file was read";
  } catch (const ProjectError& e) {
    EXPECT_EQ(e.title, kErrorLoadingProject);
    EXPECT_FALSE(std::string(e.what()).empty());
  }
}

TEST(Autosave, WritesOnAWorkerWhileModifiedAndDiscardsWhenSaved) {
  morvane::testing::core_app();
  Folder folder;
  const fs::path file = folder.path / "recovery.tavrel";
  Session s;
  morvane::testing::load_generated(s);
  JobRunner runner;
  // Declared after the session and the runner it works with, so it is destroyed before them.
  Autosaver autosave(s, runner, file);
  QSignalSpy written(&autosave, &Autosaver::written);

  autosave.save_now();  // unmodified: nothing to protect
  EXPECT_FALSE(autosave.writing());
  s.change_type(s.variables()[3], kLabel);
  autosave.save_now();
  EXPECT_TRUE(autosave.writing());
  // No events are processed since save_now(), so this change falls before the write is reported as
  // finished.
  s.change_type(s.variables()[2], kLabel);  // the user goes on while it writes
  ASSERT_TRUE(written.wait(10000));
  EXPECT_EQ(written.first().first().toString(), QString());
  const ProjectState saved = read_recovery(file);
  EXPECT_EQ(saved.variables[3]->type, kLabel);

  const fs::path project = folder.path / "work.tavrel";
  s.save_project(project);
  // Saving the project is enough to remove the recovery file; the test does not call the autosaver
  // for it.
  EXPECT_FALSE(fs::exists(file));
}

TEST(JobRunner, DeliversOnItsOwnThreadAndDropsWhatWasStopped) {
  morvane::testing::core_app();
  JobRunner runner;
  QSignalSpy finished(&runner, &JobRunner::jobFinished);
  std::thread::id worked_on, done_on;
  int result = 0;
  auto sum = std::make_shared<int>(0);
  const auto id = runner.start({[sum, &worked_on](const WorkerControl& c) {
                                  worked_on = std::this_thread::get_id();
                                  // The comma makes post() part of the loop body: it is called
                                  // after each of the ten additions, which come to 55.
                                  for (int i = 1; i <= 10; ++i) *sum += i, c.post();
                                },
                                [&] {
                                  done_on = std::this_thread::get_id();
                                  result = *sum;
                                }});
  EXPECT_TRUE(runner.running(id));
  // wait() runs the event loop, and the done part runs within it; by its return the result is set
  // and the runner is idle.
  ASSERT_TRUE(finished.wait(10000));
  EXPECT_EQ(result, 55);
  EXPECT_TRUE(done_on == std::this_thread::get_id());
  EXPECT_TRUE(worked_on != std::this_thread::get_id());
  EXPECT_FALSE(runner.busy());

  // A job that runs until stopped: stop() waits for it and its `done` never runs.
  bool done = false;
  // Set on the worker and read here, hence atomic. Waiting for it means that stop() meets a job
  // that is already running.
  std::atomic<bool> started{false};
  const auto endless = runner.start({[&started](const WorkerControl& c) {
                                       started = true;
                                       while (!c.stop_requested()) std::this_thread::yield();
                                     },
                                     [&done] { done = true; }});
  while (!started) std::this_thread::yield();
  runner.stop(endless);
  EXPECT_FALSE(runner.running(endless));
  // A done part still queued would be delivered here, so the flag staying false shows that it was
  // dropped.
  QCoreApplication::processEvents();
  EXPECT_FALSE(done);
}

TEST(JobRunner, ADestroyedRunnerJoinsItsJobs) {
  morvane::testing::core_app();
  std::atomic<bool> ended{false};
  {
    JobRunner runner;
    runner.start({[&ended](const WorkerControl& c) {
                    while (!c.stop_requested()) std::this_thread::yield();
                    // Set only after the stop request was seen. A destructor that asked for the
                    // stop without waiting could return before this line ran.
                    ended = true;
                  },
                  {}});
  }
  EXPECT_TRUE(ended);
}

// The done part destroys the runner that is calling it, so the runner may not touch its own
// members once the call returns. The flag is set before the reset because the reset may destroy
// the lambda along with the runner.
TEST(JobRunner, ADoneStepMayEndTheRunnerItself) {
  morvane::testing::core_app();
  auto runner = std::make_unique<JobRunner>();
  bool done = false;
  runner->start({[](const WorkerControl&) {}, [&] {
                   done = true;
                   runner.reset();
                 }});
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
  EXPECT_FALSE(runner);
}
