/*
 * Runs morvane-cli load and describe as child processes and parses the JSON they print. Standard
 * error is folded into the output, so an error object is read the same way as a table and a stray
 * message would break the parse. A TempFile must stay alive until the run that reads it has ended.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "../process_output.h"
#include "temp_file.h"

using morvane::testing::TempFile;

namespace {

// Runs morvane-cli with standard error folded into the output.
morvane::testing::ProcessOutput run_cli(const std::string& args) {
  // The text goes to a shell, so args may hold a redirection such as "load - < file".
  return morvane::testing::process_output(std::string(MORVANE_CLI) + " " + args + " 2>&1");
}

}  // namespace

TEST(CliLoad, PrintsTheTableShape) {
  TempFile file("shape.csv", "id;score;group\n1;2.5;a\n2;;b\n");
  const auto run = run_cli("load " + file.path());
  ASSERT_EQ(run.status, 0) << run.out;
  // The whole object is compared, so an added or missing key fails too. The empty score in the
  // second row is the one missing value.
  EXPECT_EQ(nlohmann::json::parse(run.out), nlohmann::json::parse(R"({"rows": 2, "columns": [
      {"name": "id", "kind": "integer", "missing": 0},
      {"name": "score", "kind": "float", "missing": 1},
      {"name": "group", "kind": "text", "missing": 0}],
      "read_as": {"encoding": "UTF-8", "delimiter": ";", "decimal": "point", "thousands": "none"}})"));
}

TEST(CliLoad, FailuresPrintTheErrorObject) {
  const auto refused = run_cli("load /tmp/data.docx");
  EXPECT_EQ(refused.status, 1);
  const auto j = nlohmann::json::parse(refused.out);
  EXPECT_EQ(j["error"]["title"], "File Type");

  // A lone 0x81 is not valid UTF-8 and has no character in Windows-1252, so that reading cannot
  // take it either.
  TempFile bad("bad.csv", "a\n\x81\n");
  const auto unreadable = run_cli("load " + bad.path());
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_NE(nlohmann::json::parse(unreadable.out)["error"]["message"].get<std::string>().find("UTF-8"),
            std::string::npos);
}

TEST(CliDescribe, WritesTheVariableLabelBesideTheName) {
  const auto run = run_cli("describe " + std::string(MORVANE_FIXTURES) + "/statfiles/survey.sav");
  ASSERT_EQ(run.status, 0) << run.out;
  // ordered_json keeps the keys as printed; the plain type sorts them, and the check that label
  // comes second would mean nothing.
  const auto variables = nlohmann::ordered_json::parse(run.out)["variables"];
  ASSERT_EQ(variables[2]["name"], "score");
  EXPECT_EQ(variables[2]["label"], "How satisfied are you with the service?");
  EXPECT_TRUE(variables[0]["label"].is_null());
  EXPECT_EQ(std::next(variables[2].begin()).key(), "label");
}

TEST(CliLoad, NamesAreTheVariableNamesTheOtherCommandsTake) {
  // The literal is split after \x9f because the following e is a hex digit and would be drawn into
  // the escape.
  TempFile file("european.csv", "Gr\xc3\xb6\xc3\x9f" "e (cm);\xc3\xa2ge;leer\n1,5;30;\n2,25;41;\n");
  const auto load = run_cli("load " + file.path());
  ASSERT_EQ(load.status, 0) << load.out;
  const auto loaded = nlohmann::json::parse(load.out);
  // The space and the bracket before cm become one underscore, and the original heading is kept
  // under header. The raw string needs its own delimiter j because the text itself contains a
  // bracket followed by a quote.
  EXPECT_EQ(loaded["columns"][0], nlohmann::json::parse(R"j({"name": "Größe_cm_", "kind": "float", "missing": 0,
                                                              "header": "Größe (cm)"})j"));
  EXPECT_EQ(loaded["read_as"]["decimal"], "comma");
  const auto describe = run_cli("describe " + file.path());
  ASSERT_EQ(describe.status, 0) << describe.out;
  const auto variables = nlohmann::json::parse(describe.out)["variables"];
  ASSERT_EQ(variables.size(), 2u);  // the empty column makes no variable
  for (size_t i = 0; i < variables.size(); ++i) EXPECT_EQ(variables[i]["name"], loaded["columns"][i]["name"]);
}

TEST(CliLoad, ReadsStandardInputWithTheChosenOptions) {
  TempFile file("piped.txt", "when;score\n01/02/2023;1.5\n03/04/2023;2.5\n");
  const auto piped = run_cli("load - < " + file.path());
  ASSERT_EQ(piped.status, 0) << piped.out;
  EXPECT_EQ(nlohmann::json::parse(piped.out)["columns"][1]["kind"], "float");
  // Chosen: the comma is the decimal mark, so "1.5" is no number; the dates are day first.
  const auto chosen = run_cli("describe - --decimal , --date-order dmy < " + file.path());
  ASSERT_EQ(chosen.status, 0) << chosen.out;
  const auto variables = nlohmann::json::parse(chosen.out)["variables"];
  EXPECT_EQ(variables[0]["type"], "datetime");
  // Day first, 01/02/2023 is 1 February; read month first it would be 2 January.
  EXPECT_EQ(variables[0]["descriptives"]["min"], "2023-02-01 00:00:00");
  EXPECT_NE(variables[1]["type"], "continuous");
  for (const std::string bad : {"--delimiter ':'", "--decimal ';'", "--encoding ebcdic", "--date-order dym",
                                "--skip-lines -1"}) {
    const auto refused = run_cli("load - " + bad + " < " + file.path());
    EXPECT_EQ(refused.status, 2) << bad;  // a usage error
    // Even a usage error is printed as an error object here, so callers can parse it like the
    // others.
    EXPECT_EQ(nlohmann::json::parse(refused.out)["error"]["title"], "Load Options") << bad;
  }
}
