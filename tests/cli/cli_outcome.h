#pragma once
// Runs morvane-cli as a user would, with its status and both streams read back.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace morvane::testing {

struct CliOutcome {
  int status;
  std::string out, err;
};

inline std::string file_text(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// `args` are shell words; standard output goes to `out_target` when one is named (its text is
// then not read back).
inline CliOutcome run_morvane_cli(const std::string& args, const std::string& out_target = "") {
  // Test cases run in parallel processes: the files are named after this one.
  const std::string stem = ::testing::TempDir() + "cli_" + std::to_string(::getpid());
  const std::string out_file = stem + "_out.txt", err_file = stem + "_err.txt";
  const std::string command = std::string(MORVANE_CLI) + " " + args + " >" +
                              (out_target.empty() ? out_file : out_target) + " 2>" + err_file;
  const int status = std::system(command.c_str());
  return {WEXITSTATUS(status), out_target.empty() ? file_text(out_file) : "", file_text(err_file)};
}

}  // namespace morvane::testing
