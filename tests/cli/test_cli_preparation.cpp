// The preparation options of describe, quick and run, through the program.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "cli_outcome.h"

namespace {

const std::string kDir = std::string(MORVANE_FIXTURES) + "/prep/";

using Outcome = morvane::testing::CliOutcome;

// No output target is passed on, so standard output is read back and can be parsed.
Outcome run_cli(const std::string& args) { return morvane::testing::run_morvane_cli(args); }

}  // namespace

TEST(CliPreparation, QuickStatisticsOfATableOfCountsWeightedByItsCounts) {
  // Without a weight the 32 rows count as 32 cases, and the program only suggests the weighting.
  const auto unweighted = run_cli("quick " + kDir + "titanic.csv");
  ASSERT_EQ(unweighted.status, 0) << unweighted.err;
  EXPECT_EQ(nlohmann::json::parse(unweighted.out)["suggestion"],
            "This table looks like a table of counts: weight the cases by Freq?");

  const auto weighted = run_cli("quick " + kDir + "titanic.csv --weight Freq");
  ASSERT_EQ(weighted.status, 0) << weighted.err;
  const auto out = nlohmann::json::parse(weighted.out);
  EXPECT_EQ(out["preparation"], nlohmann::json::array({"Cases weighted by Freq (2201 cases from 32 rows)."}));
  // The loop would also pass on an empty list or one without this pair; the flag makes the absence
  // of Sex by Survived a failure.
  bool found = false;
  for (const auto& a : out["analyses"]) {
    EXPECT_NE(a["result_text"].get<std::string>().find("weighted by Freq"), std::string::npos);
    // The weight says how often a row counts and is not to lead an analysis of its own.
    EXPECT_NE(a["items"][0], "Freq");
    if (a["items"] == nlohmann::json::array({"Sex", "Survived"})) {
      found = true;
      EXPECT_NE(a["result_text"].get<std::string>().find("Chi-squared Statistic: 454.50"), std::string::npos);
    }
  }
  EXPECT_TRUE(found);
}

TEST(CliPreparation, DescribeAndRunTakeFiltersComputedVariablesAndCodes) {
  // The arguments pass through a shell: the single quotes keep > from redirecting the output and ;
  // from ending the command.
  const auto described = run_cli("describe " + kDir + "airquality.csv --filter 'Month == 5' --compute 'hot=Temp > 80'"
                                 " --missing Day=1..5 --recode 'Wind=0..10=calm; 10..100=windy'");
  ASSERT_EQ(described.status, 0) << described.err;
  const auto out = nlohmann::json::parse(described.out);
  EXPECT_EQ(out["preparation"], nlohmann::json::array({"Analysis of 31 of 153 rows: Month == 5"}));
  std::map<std::string, nlohmann::json> by_name;
  for (const auto& v : out["variables"]) by_name[v["name"]] = v;
  // Checked first because operator[] on the map would insert a null entry for a missing name and
  // hide the real cause.
  ASSERT_TRUE(by_name.count("hot"));
  EXPECT_EQ(by_name["hot"]["type"], "binary");
  // The filter leaves the 31 rows of month 5, and the codes 1..5 turn five of their days into
  // missing values.
  EXPECT_EQ(by_name["Day"]["descriptives"]["missing"], 5);
  // The recoding leaves two texts, calm and windy, which makes a measured variable binary.
  EXPECT_EQ(by_name["Wind"]["type"], "binary");

  // R: sum(n[cyl != 8]) is 41, sum(cyl != 8) is 18.
  const auto run = run_cli("run " + kDir + "cars.csv --test 'T-Test' --item qsec --item am --weight n --filter 'cyl != 8'");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string text = nlohmann::json::parse(run.out)["analysis"]["result_text"];
  // The filter comes before the weight: n is summed over the 18 rows that were kept, which gives
  // 41. The notes stand in that order at this place in the result.
  EXPECT_NE(text.find("Analysis of 18 of 32 rows: cyl != 8\nCases weighted by n (41 cases from 18 rows).\n"), std::string::npos)
      << text;
}

// describe names the codes it applied as load does: the file's own, open ends as LO and HI,
// unless --missing replaces them or takes them back.
TEST(CliPreparation, DescribeNamesTheMissingValueCodesItApplied) {
  const std::string file = std::string(MORVANE_FIXTURES) + "/statfiles/open_ranges.sav";
  // Maps a variable's name to its codes, with null for a variable that has none, so that absence
  // can be compared like a value.
  const auto codes_of = [](const Outcome& run) {
    std::map<std::string, nlohmann::json> out;
    // The parsed text needs a name of its own: the loop refers into it, and a temporary would be
    // gone before the first round.
    const auto json = nlohmann::json::parse(run.out);
    for (const auto& v : json["variables"])
      out[v["name"]] = v.contains("missing_codes") ? v["missing_codes"] : nlohmann::json();
    return out;
  };
  const auto loaded = run_cli("load " + file);
  ASSERT_EQ(loaded.status, 0) << loaded.err;
  const auto described = run_cli("describe " + file);
  ASSERT_EQ(described.status, 0) << described.err;
  auto codes = codes_of(described);
  EXPECT_EQ(codes["income"], "LO..-90");
  EXPECT_EQ(codes["age"], "900..HI");
  EXPECT_TRUE(codes["id"].is_null());
  const auto columns = nlohmann::json::parse(loaded.out)["columns"];
  // The default of value() is null, as in codes_of, so load and describe must also agree on the
  // variables without codes.
  for (const auto& column : columns) EXPECT_EQ(column.value("missing_codes", nlohmann::json()), codes[column["name"]]);

  // An empty list takes the file's codes back, a new list replaces them, and id gets codes it did
  // not have. The list for age comes back in the program's own form: the single value first, then
  // the range, with lo in capitals.
  const auto given = run_cli("describe " + file + " --missing income= --missing 'age=lo..30, 61' --missing id=1..2");
  ASSERT_EQ(given.status, 0) << given.err;
  codes = codes_of(given);
  EXPECT_TRUE(codes["income"].is_null());
  EXPECT_EQ(codes["age"], "61,LO..30");
  EXPECT_EQ(codes["id"], "1..2");
}

TEST(CliPreparation, AnOrderOfCategoriesOrdersTheSummaryOfTheVariable) {
  const auto described = run_cli("describe " + kDir + "titanic.csv --order 'Class=Crew,1st'");
  ASSERT_EQ(described.status, 0) << described.err;
  bool found = false;
  const auto out = nlohmann::json::parse(described.out);
  for (const auto& v : out["variables"]) {
    if (v["name"].get<std::string>() != "Class") continue;
    found = true;
    // Only Crew and 1st are named in the option; the categories left out follow after them.
    EXPECT_EQ(v["descriptives"]["categories"], nlohmann::json::array({"Crew", "1st", "2nd", "3rd"}));
    const auto& rows = v["summary"];
    // The four category rows close the summary, so they are counted from its end and the rows
    // above them do not matter.
    EXPECT_EQ(rows[rows.size() - 4][0], "Crew");
    EXPECT_EQ(rows[rows.size() - 1][0], "3rd");
  }
  EXPECT_TRUE(found);
}

TEST(CliPreparation, FaultsNameTheirPlace) {
  struct Case {
    std::string args;
    int status;
    std::string message_part;
  };
  // Status 2 is for options whose form is wrong, such as a range typed as 9..1; status 1 is for
  // requests that fail once the expression or the data is worked on. Positions count from 1 within
  // the expression: "mpg >" has five characters and ends too early at 6, and in "r=mpg / (am -
  // am)" the slash is at 5, since "r=" is not counted.
  const std::vector<Case> cases{
      {"describe " + kDir + "cars.csv --filter 'mpg >'", 1, "ends too early at position 6"},
      {"describe " + kDir + "cars.csv --filter 'mpg > 100'", 1, "keeps none of the 32 rows"},
      {"describe " + kDir + "cars.csv --compute 'r=mpg / (am - am)'", 1, "Division by zero at position 5 in row 1"},
      {"quick " + kDir + "titanic.csv --weight Class", 1, "Class cannot weight the cases: it holds texts"},
      {"describe " + kDir + "cars.csv --compute bmi", 2, "--compute needs NAME=..."},
      {"describe " + kDir + "cars.csv --missing 'mpg=9..1'", 2, "the lower first"},
      {"describe " + kDir + "titanic.csv --order 'Class=Crew,Crew'", 2, "names Crew twice"},
      {"describe " + kDir + "titanic.csv --order 'Class=Crew,4th'", 1, "Class has no category \\\"4th\\\" to order."},
      {"run " + kDir + "cars.csv --test AutoPrediction --item mpg --list wt,qsec --weight n", 1,
       "The predictor search cannot use the weight n: copies of one row would sit in both its training and its test folds."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const auto outcome = run_cli(c.args);
    EXPECT_EQ(outcome.status, c.status);
    // A fault leaves standard output empty, so a script cannot take half a result for a whole one.
    EXPECT_TRUE(outcome.out.empty());
    // The raw text of standard error is searched, not parsed, which is why the quotes around 4th
    // are expected with their backslashes.
    EXPECT_NE(outcome.err.find(c.message_part), std::string::npos) << outcome.err;
  }
}

TEST(CliPreparation, AProjectKeepsTheStepsAsTyped) {
  const std::string project = testing::TempDir() + "prep_" + std::to_string(getpid()) + ".tavrel";
  const auto saved = run_cli("quick " + kDir + "titanic.csv --weight Freq --filter 'Age == \"Adult\"' --project " + project);
  ASSERT_EQ(saved.status, 0) << saved.err;
  // A second process opens the project, so the steps can have come only from the saved file.
  const auto opened = run_cli("project " + project);
  ASSERT_EQ(opened.status, 0) << opened.err;
  const auto preparation = nlohmann::json::parse(opened.out)["preparation"];
  EXPECT_EQ(preparation["weight"], "Freq");
  // The expression comes back with its inner quotes; the outer single quotes belonged to the
  // shell.
  EXPECT_EQ(preparation["filters"][0]["expression"], "Age == \"Adult\"");
  std::remove(project.c_str());
}

TEST(CliPreparation, CodesAnSpssFileDeclaresAreNamedAppliedTakenBackAndSaved) {
  const std::string sav = std::string(MORVANE_FIXTURES) + "/statfiles/survey.sav";
  const auto load = run_cli("load " + sav);
  ASSERT_EQ(load.status, 0) << load.err;
  const auto columns = nlohmann::json::parse(load.out)["columns"];
  EXPECT_EQ(columns[1]["missing_codes"], "9");
  // One variable can hold a single code and a range together.
  EXPECT_EQ(columns[2]["missing_codes"], "-99,90..99");
  EXPECT_EQ(columns[2]["missing"], 3);  // R: -99, NA and 95
  EXPECT_FALSE(columns[0].contains("missing_codes"));

  // Takes the variable by its place: index 2 is score, the same column whose codes are checked
  // above.
  const auto score = [](const Outcome& run) { return nlohmann::json::parse(run.out)["variables"][2]["descriptives"]; };
  const auto coded = run_cli("describe " + sav);
  ASSERT_EQ(coded.status, 0) << coded.err;
  // Three values are missing and three are left. Without codes only the true NA is missing, so N
  // is 5; with -99 alone the 95 counts again, so N is 4.
  EXPECT_EQ(score(coded)["N"], 3);
  const auto back = run_cli("describe " + sav + " --missing score=");
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(score(back)["N"], 5);
  const auto replaced = run_cli("describe " + sav + " --missing score=-99");
  ASSERT_EQ(replaced.status, 0) << replaced.err;
  EXPECT_EQ(score(replaced)["N"], 4);

  const std::string project = testing::TempDir() + "codes_" + std::to_string(getpid()) + ".tavrel";
  // Only the codes of sex are taken back; those of score are not mentioned on the command line.
  const auto saved = run_cli("quick " + sav + " --missing sex= --project " + project);
  ASSERT_EQ(saved.status, 0) << saved.err;
  const auto opened = run_cli("project " + project);
  ASSERT_EQ(opened.status, 0) << opened.err;
  // The whole object is compared: score keeps the codes its file declared, and an entry for sex
  // would fail.
  EXPECT_EQ(nlohmann::json::parse(opened.out)["preparation"]["missing_codes"], nlohmann::json({{"score", "-99,90..99"}}));
  std::remove(project.c_str());
}
