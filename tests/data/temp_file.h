/*
 * Writes given bytes to a file in a folder named after the running test and process, and removes
 * both when the object goes.
 */
#pragma once
// Files written for one test and removed after it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace morvane::testing {

class TempFile {
 public:
  TempFile(const std::string& name, const std::string& content) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("morvane_") + info->test_suite_name() + "_" + info->name() + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / name).string();
    // Binary mode keeps line ends and odd bytes exactly as the test gave them.
    std::ofstream(path_, std::ios::binary) << content;
  }
  ~TempFile() {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
    // remove takes only an empty folder, so another TempFile of the same test keeps its file.
    std::filesystem::remove(dir_, ec);
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::filesystem::path dir_;
  std::string path_;
};

}  // namespace morvane::testing
