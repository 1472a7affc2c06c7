#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "temp_file.h"

using morvane::testing::TempFile;

namespace {

struct Run {
  int status;
  std::string out;
};

// Runs morvane-cli with standard error folded into the output.
Run run_cli(const std::string& args) {
  const std::string command = std::string(MORVANE_CLI) + " " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  std::array<char, 4096> buffer;
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
  const int status = pclose(pipe);
  return {WEXITSTATUS(status), out};
}

}  // namespace

TEST(CliLoad, PrintsTheTableShape) {
  TempFile file("shape.csv", "id;score;group\n1;2.5;a\n2;;b\n");
  const auto run = run_cli("load " + file.path());
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(nlohmann::json::parse(run.out), nlohmann::json::parse(R"({"rows": 2, "columns": [
      {"name": "id", "kind": "integer", "missing": 0},
      {"name": "score", "kind": "float", "missing": 1},
      {"name": "group", "kind": "text", "missing": 0}]})"));
}

TEST(CliLoad, FailuresPrintTheErrorObject) {
  const auto refused = run_cli("load /tmp/data.docx");
  EXPECT_EQ(refused.status, 1);
  const auto j = nlohmann::json::parse(refused.out);
  EXPECT_EQ(j["error"]["title"], "File Type");

  TempFile bad("bad.csv", "a\n\x81\n");
  const auto unreadable = run_cli("load " + bad.path());
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_NE(nlohmann::json::parse(unreadable.out)["error"]["message"].get<std::string>().find("UTF-8"),
            std::string::npos);
}

TEST(CliDescribe, WritesTheVariableLabelBesideTheName) {
  const auto run = run_cli("describe " + std::string(MORVANE_FIXTURES) + "/statfiles/survey.sav");
  ASSERT_EQ(run.status, 0) << run.out;
  const auto variables = nlohmann::ordered_json::parse(run.out)["variables"];
  ASSERT_EQ(variables[2]["name"], "score");
  EXPECT_EQ(variables[2]["label"], "How satisfied are you with the service?");
  EXPECT_TRUE(variables[0]["label"].is_null());
  EXPECT_EQ(std::next(variables[2].begin()).key(), "label");
}
