/*
 * Writes 31 lines to a log bounded at 400 bytes, then reads the present and the rotated file back
 * and checks their line shape, their size and that one continues the other. LogFolder is made
 * before the log is opened, so its destructor closes the log and then removes the folder even when
 * an ASSERT leaves the test early.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/log.h"

namespace fs = std::filesystem;
using namespace morvane;

namespace {

std::vector<std::string> lines_of(const fs::path& file) {
  std::vector<std::string> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

struct LogFolder {
  fs::path path = fs::temp_directory_path() / ("morvane_log_" + std::to_string(::getpid()));
  LogFolder() { fs::create_directories(path); }
  ~LogFolder() {
    log::close();
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

}  // namespace

TEST(Log, LinesCarryTheirTimeAndTheFileIsRotatedAtItsBound) {
  LogFolder folder;
  const fs::path file = folder.path / "demo.log";
  constexpr size_t kBound = 400;
  log::open(file.string(), kBound);
  log::debug("test", "not written");
  // A line takes 42 or 43 bytes with its 24-character time, so at most nine fit into 400 bytes;
  // these thirty make 1280 and force more than one rotation.
  for (int i = 0; i < 30; ++i) log::info("test", "line " + std::to_string(i));
  log::error("test", "the last");

  const std::regex shape(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z (INFO|ERROR):test:(line \d+|the last))");
  const auto now = lines_of(file), before = lines_of(fs::path(file.string() + ".1"));
  ASSERT_FALSE(now.empty());
  ASSERT_FALSE(before.empty());
  for (const auto& line : now) EXPECT_TRUE(std::regex_match(line, shape)) << line;
  for (const auto& line : before) EXPECT_TRUE(std::regex_match(line, shape)) << line;
  EXPECT_TRUE(now.back().ends_with("ERROR:test:the last"));
  EXPECT_LE(fs::file_size(file), kBound);
  EXPECT_LE(fs::file_size(file.string() + ".1"), kBound);
  // The rotated file ends where the present one begins.
  const int last_before = std::stoi(before.back().substr(before.back().rfind(' ') + 1));
  // The number after the last space of the rotated file must be one less than the one that opens
  // the present file, or a line was lost between them.
  EXPECT_TRUE(now.front().ends_with("line " + std::to_string(last_before + 1)));
  // Older lines went with the earlier rotations: the disk holds at most twice the bound.
  EXPECT_FALSE(fs::exists(file.string() + ".2"));

  // Opened again, the log goes on counting what the file already holds.
  log::open(file.string(), kBound);
  log::info("test", "line 99");
  EXPECT_LE(fs::file_size(file), kBound);
}
