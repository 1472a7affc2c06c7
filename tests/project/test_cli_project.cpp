// morvane-cli quick --project saves what the desktop program would; morvane-cli project
// prints what opening it restores.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "test_folder.h"

namespace {

namespace fs = std::filesystem;

// MORVANE_FIXTURES and MORVANE_CLI must be defined by the build as texts.
const std::string kSample = std::string(MORVANE_FIXTURES) + "/../../examples/sample.csv";

struct CliRun {
  // What pclose returns, which is a wait status and not the plain exit code, so tests compare it
  // with 0 only.
  int status;
  nlohmann::json output;  // standard output, or the error object on standard error
};

std::string read_all(FILE* file) {
  std::string out;
  std::array<char, 65536> buffer;
  while (size_t n = fread(buffer.data(), 1, buffer.size(), file)) out.append(buffer.data(), n);
  return out;
}

// Takes standard output from the pipe and sends standard error to a file, so that messages cannot
// mix with the JSON. On success the whole output is parsed, otherwise the error file.
CliRun run_cli(const std::string& args, const fs::path& errors) {
  const std::string command = std::string(MORVANE_CLI) + " " + args + " 2>" + errors.string();
  FILE* pipe = popen(command.c_str(), "r");
  // Read to the end before pclose, which waits for the program and closes the pipe.
  const std::string out = read_all(pipe);
  const int status = pclose(pipe);
  if (status == 0) return {status, nlohmann::json::parse(out)};
  FILE* err = fopen(errors.c_str(), "r");
  const std::string text = read_all(err);
  fclose(err);
  // The error object is the last line.
  const auto start = text.rfind('\n', text.size() - 2);
  // The search starts before the closing line break, so for "note\n{...}\n" it finds the break
  // after "note" and parses from the brace. A text of one line has no earlier break and is parsed
  // from 0.
  return {status, nlohmann::json::parse(text.substr(start == std::string::npos ? 0 : start + 1))};
}

class CliProject : public ::testing::Test {
 protected:
  CliRun run(const std::string& args) const { return run_cli(args, folder / "errors.txt"); }
  morvane::testing::TestFolder folder;
  // Declared after folder because members are initialised in order and the path is built from it.
  std::string project = (folder / "sample.tavrel").string();
};

TEST_F(CliProject, RestoresWhatQuickSaved) {
  const auto quick = run("quick " + kSample + " --width 800 --project " + project);
  ASSERT_EQ(quick.status, 0) << quick.output;
  const auto described = run("describe " + kSample);
  const auto opened = run("project " + project);
  ASSERT_EQ(opened.status, 0) << opened.output;
  const auto& state = opened.output;

  // describe reads the same CSV afresh and serves as the reference for the variables that went
  // through the project file.
  EXPECT_EQ(state["variables"], described.output["variables"]);
  ASSERT_EQ(state["desc_vars"].size(), 11u);
  for (size_t i = 0; i < 11; ++i) EXPECT_EQ(state["desc_vars"][i], described.output["variables"][i]["name"]);
  EXPECT_EQ(state["qstats"], quick.output["analyses"]);
  // quick leaves the second analysis list empty and its flag off, and both must survive as such.
  EXPECT_EQ(state["cstats"], nlohmann::json::array());
  EXPECT_EQ(state["gen_desc"], true);
  EXPECT_EQ(state["gen_qstat"], true);
  EXPECT_EQ(state["gen_cstat"], false);
}

TEST_F(CliProject, ReportsFilesItCannotOpenOrWrite) {
  const auto not_a_project = run("project " + kSample);
  EXPECT_NE(not_a_project.status, 0);
  EXPECT_EQ(not_a_project.output["error"]["title"], "Error Loading Project");
  EXPECT_EQ(not_a_project.output["error"]["message"], "The project file cannot be read: it is not a gzip stream.");

  // The folder "missing" is never created, so the project file cannot be written there.
  const auto unwritable = run("quick " + kSample + " --project " + (folder / "missing" / "x.tavrel").string());
  EXPECT_NE(unwritable.status, 0);
  EXPECT_EQ(unwritable.output["error"]["title"], "Error Saving Project");
}

}  // namespace
