// What a user is told when a delimited file reads oddly, through morvane-cli as they meet it,
// and the room a wide file takes while it is read.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../process_output.h"
#include "temp_file.h"

using morvane::testing::TempFile;

namespace {

struct CliRun {
  int status;
  nlohmann::json out;
};

// Runs morvane-cli; its answer, or the error it writes to standard error, is one JSON object.
CliRun run_cli(const std::string& args) {
  const auto run = morvane::testing::process_output(std::string(MORVANE_CLI) + " " + args + " 2>&1");
  return {run.status, nlohmann::json::parse(run.out, nullptr, false)};
}

std::vector<std::string> variable_names(const nlohmann::json& described) {
  std::vector<std::string> names;
  for (const auto& v : described["variables"]) names.push_back(v["name"]);
  return names;
}

struct Loaded {
  int status = -1;
  long peak_kb = 0;  // as the kernel measured the child
};

// `morvane-cli load FILE` in a child process of its own, its answer dropped.
Loaded load_in_child(const std::string& path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args{MORVANE_CLI, "load", path};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  Loaded out;
  if (posix_spawn(&pid, MORVANE_CLI, &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (WIFEXITED(status)) out.status = WEXITSTATUS(status);
    out.peak_kb = usage.ru_maxrss;
  }
  posix_spawn_file_actions_destroy(&actions);
  return out;
}

}  // namespace

// Files that cannot be a table are refused naming the file, as every other unreadable file
// is; a column that cannot be a variable is listed while the others load.
TEST(ReadingMessages, NameTheFileAndLoseNoOtherColumn) {
  struct Case {
    std::string file, content, command;
    int status;
    std::string message;  // the error, or the one problem line of describe
  };
  const std::vector<Case> cases{
      {"header_only.csv", "id,score,group\n", "load", 1,
       "The file header_only.csv has column names but no rows of data."},
      {"blank_after.tsv", "id\tscore\n\n  \r\n\n", "describe", 1,
       "The file blank_after.tsv has column names but no rows of data."},
      {"ragged.csv", "id,score\n1,2\n\n3,4,5\n", "load", 1,
       "Error tokenizing data: expected 2 fields in line 4 of the file ragged.csv, saw 3."},
      {"quote.csv", "id,note\n1,x\n2,\"never closed\n3,y\n", "load", 1,
       "A quote opened in line 3 of the file quote.csv is never closed: the rest of the file would be one cell."},
      {"empty_column.csv", "id,notes,score\n1,,2.5\n2,NA,3.5\n3,,4.5\n", "describe", 0,
       "Variable notes: the column has no values and was left out."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    TempFile file(c.file, c.content);
    const CliRun run = run_cli(c.command + " " + file.path());
    ASSERT_EQ(run.status, c.status) << run.out;
    ASSERT_TRUE(run.out.is_object()) << "no JSON answer";
    if (c.status != 0) {
      EXPECT_EQ(run.out["error"]["title"], "File Loading");
      EXPECT_EQ(run.out["error"]["message"], c.message);
      continue;
    }
    EXPECT_EQ(run.out["problems"]["columns"], nlohmann::json::array({c.message}));
    EXPECT_EQ(variable_names(run.out), (std::vector<std::string>{"id", "score"}));
  }
  // Text already read is named as the loader was told.
  TempFile header("header.csv", "id,score\n");
  const CliRun piped = run_cli("load - < " + header.path());
  EXPECT_EQ(piped.status, 1);
  EXPECT_EQ(piped.out["error"]["message"], "Standard input has column names but no rows of data.");
}

// A wide header over lines that hold few rows (blank lines, or line breaks inside one quoted
// cell) once made every column reserve a row per line: 300 KB files took 1.4 GB.
TEST(ReadingMessages, AWideFileTakesRoomForTheRowsItCanHold) {
  std::string header;
  for (int c = 0; c < 600; ++c) header += (c ? ",c" : "c") + std::to_string(c);
  std::string row;
  for (int c = 0; c < 600; ++c) row += c ? ",1" : "1";
  std::string quoted_lines = "\"";
  for (int r = 0; r < 300'000; ++r) quoted_lines += "x\n";
  const std::vector<std::pair<std::string, std::string>> files{
      {"blank_lines.csv", header + "\n" + row + "\n" + std::string(300'000, '\n')},
      {"quoted_lines.csv", header + "\n" + quoted_lines + "\"" + row.substr(1) + "\n" + row + "\n"},
  };
  for (const auto& [name, content] : files) {
    SCOPED_TRACE(name);
    TempFile file(name, content);
    const Loaded loaded = load_in_child(file.path());
    EXPECT_EQ(loaded.status, 0);
    EXPECT_LT(loaded.peak_kb, 100 * 1024) << "peak KB for a " << content.size() << "-byte file";
  }
}
