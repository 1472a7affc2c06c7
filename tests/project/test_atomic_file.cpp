// Saving all at once, as a user's folder sees it: a process killed while saving leaves no
// partly written file behind, and a project reached through a symbolic link is replaced where
// the link leads, the link staying a link.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "project/atomic_file.h"
#include "project/project_file.h"
#include "sample_state.h"
#include "test_folder.h"

namespace morvane::testing {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// The id of a process that has ended.
pid_t ended_process() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

TEST(AtomicSave, ProcessesKilledWhileSavingLeaveNothingBehind) {
  TestFolder folder;
  const fs::path target = folder / "work.tavrel";
  const std::vector<uint8_t> large(1 << 20, 'x');
  for (int kill_number = 0; kill_number < 12; ++kill_number) {
    const pid_t saver = fork();
    if (saver == 0) {
      for (;;) replace_file(target, large);  // until killed, at whatever step it has reached
    }
    while (!fs::exists(target)) {
    }
    if (kill_number % 2) replace_file(folder / "other.tavrel", bytes_of("meanwhile"));  // lets the saver run on
    kill(saver, SIGKILL);
    waitpid(saver, nullptr, 0);
  }
  // A kill between naming the new file and renaming it may leave that name; the next save in
  // the folder removes it.
  replace_file(target, bytes_of("final"));
  EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{"work.tavrel", "other.tavrel"}));
  EXPECT_EQ(file_text(target), "final");
}

TEST(AtomicSave, OnlyStaleTemporariesOfOurOwnFormAreRemoved) {
  TestFolder folder;
  const std::string dead = std::to_string(ended_process()), alive = std::to_string(getpid());
  const std::vector<std::string> stale{".work.tavrel." + dead + "-0.tmp", ".other.tavrel." + dead + "-17.tmp"};
  const std::vector<std::string> kept{".work.tavrel." + alive + "-999.tmp",  // a save still running
                                      ".work.tavrel.notes.tmp", "work." + dead + "-0.tmp", ".x." + dead + "-1.tmp.bak"};
  for (const auto& name : stale) std::ofstream(folder / name) << "partial";
  for (const auto& name : kept) std::ofstream(folder / name) << "keep";
  fs::create_directory(folder / (".dir.tavrel." + dead + "-3.tmp"));  // not a file of ours

  save_project_file(sample_state().state, folder / "work.tavrel");
  std::set<std::string> expected(kept.begin(), kept.end());
  expected.insert({"work.tavrel", ".dir.tavrel." + dead + "-3.tmp"});
  EXPECT_EQ(names_in(folder.path()), expected);

  // Opening a project tidies its folder too.
  std::ofstream(folder / stale[0]) << "partial";
  load_project_file(folder / "work.tavrel");
  EXPECT_FALSE(fs::exists(folder / stale[0]));
}

TEST(AtomicSave, ALinkedProjectIsReplacedWhereTheLinkLeads) {
  TestFolder folder;
  fs::create_directories(folder / "real");
  const fs::path real = folder / "real" / "study.tavrel";
  std::ofstream(real) << "old";
  fs::create_symlink("real/study.tavrel", folder / "relative.tavrel");      // relative to its folder
  fs::create_symlink(folder / "relative.tavrel", folder / "chain.tavrel");  // a link to a link

  save_project_file(sample_state().state, folder / "chain.tavrel");
  EXPECT_TRUE(fs::is_symlink(folder / "chain.tavrel"));
  EXPECT_TRUE(fs::is_symlink(folder / "relative.tavrel"));
  EXPECT_EQ(load_project_file(real).variables.size(), sample_state().state.variables.size());
  EXPECT_EQ(names_in(folder / "real"), (std::set<std::string>{"study.tavrel"}));

  // A link to a file not yet there makes it.
  fs::create_symlink("real/new.tavrel", folder / "dangling.tavrel");
  replace_file(folder / "dangling.tavrel", bytes_of("made"));
  EXPECT_TRUE(fs::is_symlink(folder / "dangling.tavrel"));
  EXPECT_EQ(file_text(folder / "real" / "new.tavrel"), "made");

  // Links in a loop are named, and nothing is written.
  fs::create_symlink("loop_b", folder / "loop_a");
  fs::create_symlink("loop_a", folder / "loop_b");
  try {
    replace_file(folder / "loop_a", bytes_of("x"));
    FAIL() << "wrote through a loop of links";
  } catch (const FileWriteError& e) {
    EXPECT_NE(std::string(e.what()).find("Too many levels of symbolic links"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(fs::is_symlink(folder / "loop_a"));
}

}  // namespace
}  // namespace morvane::testing
