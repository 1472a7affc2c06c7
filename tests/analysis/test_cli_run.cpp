/*
 * Runs the command-line program's run subcommand as a child process and checks its exit status,
 * its JSON and the texts inside that JSON. Most checks go through run_cli, which builds a shell
 * command, picks the stream to read and parses it; survival_text builds on it to reduce a
 * Kaplan-Meier run to one comparable string. Expected values come from literals, from a second
 * command line that must mean the same thing, or from reference JSON files among the fixtures. A
 * test that cannot be computed still exits with 0 and reports success as false, while a bad
 * command line gives a nonzero status and an error object on standard error.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

#include "../process_output.h"

namespace {

// The path is pasted unquoted into a shell command, so the fixture directory must not contain
// spaces. MORVANE_FIXTURES is wrapped in std::string so that + joins strings.
const std::string kTable = std::string(MORVANE_FIXTURES) + "/statanalysis/chosen_tests.csv";
// Status 1 = censored, 2 = dead, with the dates it came from (make_survival_coded.py).
const std::string kSurvival = std::string(MORVANE_FIXTURES) + "/statanalysis/survival_coded.csv";

// The exit status together with the JSON parsed from whichever stream run_cli was told to read.
struct Output {
  int status;
  nlohmann::json json;
};

// Runs morvane-cli run on the fixture table; standard error is read in place of standard
// output when `errors` is set.
Output run_cli(const std::string& args, bool errors = false, const std::string& table = kTable) {
  // The order of the redirections matters: 2>&1 first sends standard error into the pipe, then
  // >/dev/null drops standard output. The other way round, both streams would be thrown away.
  const auto run = morvane::testing::process_output(std::string(MORVANE_CLI) + " run " + table + " " + args +
                                                    (errors ? " 2>&1 >/dev/null" : " 2>/dev/null"));
  // The parse throws on anything that is not one JSON document, so a stray message on the chosen
  // stream fails the calling test.
  return {run.status, nlohmann::json::parse(run.out)};
}

// Joins the result and report texts with a bar so that a single comparison covers both. It uses
// EXPECT rather than ASSERT because a fatal assertion cannot be used in a function that returns a
// value.
std::string survival_text(const std::string& args) {
  const auto out = run_cli("--test 'Kaplan-Meier Analysis' " + args, false, kSurvival);
  EXPECT_EQ(out.status, 0) << args;
  EXPECT_TRUE(out.json["analysis"]["success"].get<bool>()) << args;
  return out.json["analysis"]["result_text"].get<std::string>() + "|" +
         out.json["analysis"]["report_text"].get<std::string>();
}

}  // namespace

// Each way of passing items (--item, --list, --number) is checked by the items array that comes
// back, because that array shows which role each argument was given.
TEST(CliRun, RunsTheChosenTestOnItemsInRoleOrder) {
  const auto anova = run_cli("--test 'ANOVA (Analysis of Variance)' --item score --item site");
  ASSERT_EQ(anova.status, 0);
  const auto& a = anova.json["analysis"];
  EXPECT_EQ(a["test"], "ANOVA (Analysis of Variance)");
  EXPECT_EQ(a["items"], nlohmann::json::parse(R"(["score", "site"])"));
  EXPECT_TRUE(a["success"].get<bool>());
  EXPECT_EQ(a["fig_type"], "Means Bar");
  // One row for each of the three sites.
  EXPECT_EQ(a["group_statistics"]["data"].size(), 3u);
  EXPECT_TRUE(a.contains("pairwise_table"));
  // A table that does not belong to the test is absent as a key, not present as null, hence
  // contains rather than is_null.
  EXPECT_FALSE(a.contains("contingency_table"));

  const auto partial =
      run_cli("--test 'Partial Spearman Correlation Test' --item score --item age --list baseline,months");
  ASSERT_EQ(partial.status, 0);
  // The two --item names stay plain strings, and the --list becomes one nested array in third
  // place.
  EXPECT_EQ(partial.json["analysis"]["items"], nlohmann::json::parse(R"(["score", "age", ["baseline", "months"]])"));
  EXPECT_EQ(partial.json["analysis"]["fig_type"], "ScatterPlot + Trendline");

  // Conditions in columns: one --list, or for the paired tests two continuous --item columns.
  const auto listed = run_cli("--test 'Paired T-Test Analysis' --list score,baseline");
  ASSERT_EQ(listed.status, 0);
  // A lone --list is split: its first name becomes an item of its own and the rest stays a list,
  // so score,baseline turns into "score" and ["baseline"].
  EXPECT_EQ(listed.json["analysis"]["items"], nlohmann::json::parse(R"(["score", ["baseline"]])"));
  EXPECT_TRUE(listed.json["analysis"]["success"].get<bool>());
  // The same two columns given as separate items must print the same text as the list form above.
  const auto items = run_cli("--test 'Paired T-Test Analysis' --item score --item baseline");
  EXPECT_EQ(items.json["analysis"]["result_text"], listed.json["analysis"]["result_text"]);
  const auto repeated = run_cli("--test 'Repeated Measures ANOVA' --list score,baseline,age");
  // Here each listed column is a condition, so score, baseline and age give three rows.
  EXPECT_EQ(repeated.json["analysis"]["group_statistics"]["data"].size(), 3u);

  const auto paired = run_cli("--test 'Paired T-Test Analysis' --item score --item visit --number 2");
  ASSERT_EQ(paired.status, 0);
  // The --number value comes back as the third item. The JSON library compares numbers by value,
  // so 2 and 2.0 would both pass.
  EXPECT_EQ(paired.json["analysis"]["items"][2], 2.0);
  EXPECT_NE(paired.json["analysis"]["result_text"].get<std::string>().find("(Bonferroni Corrected)"),
            std::string::npos);
}

// Items a test cannot take fail the test, and its result text says which item is wrong.
TEST(CliRun, FailedTestIsAResultNotAnError) {
  // Each pair holds the items and the complete result text expected for them, compared as a whole
  // and not as a part.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"--item score --item site", "site must be a binary variable with exactly 2 unique values."},
      {"--item sex --item responded", "sex must be a numeric variable."},
  };
  for (const auto& [items, reason] : cases) {
    SCOPED_TRACE(items);
    const auto out = run_cli("--test 'T-Test' " + items);
    // The command line is well formed, so the status stays 0; the failure shows only in success,
    // in the null test name and in the text.
    ASSERT_EQ(out.status, 0);
    EXPECT_FALSE(out.json["analysis"]["success"].get<bool>());
    EXPECT_TRUE(out.json["analysis"]["test"].is_null());
    EXPECT_EQ(out.json["analysis"]["result_text"], reason);
  }
}

TEST(CliRun, BadArgumentsAreClearErrors) {
  // A command line that cannot name a test on its items is a usage error (status 2); a column
  // the file does not hold is found only once it is read (status 1).
  struct Case {
    // The title must match exactly, while message_part only has to occur somewhere in the message,
    // which leaves the rest of the wording free to change.
    std::string args, title, message_part;
    int status;
  };
  // Both Unknown column rows expect status 1, one for a name given by --item and one for a name
  // inside a --list; the remaining rows expect 2.
  const std::vector<Case> cases{
      {"--test 'T-Test' --item score --item height", "Unknown column", "No column \"height\"", 1},
      {"--test 'Partial Pearson Correlation Test' --item score --item age --list baseline,nothing", "Unknown column",
       "No column \"nothing\"", 1},
      {"--test 'Multiple Logistic Regression' --item responded --list age", "Unknown test",
       "\"Multiple Logistic Regression\" is not a test name", 2},
      {"--test 'Partial Pearson Correlation Test' --item score --item age --item baseline", "Wrong item kind",
       "Item 3 of \"Partial Pearson Correlation Test\" must be a list of variables (--list A,B,...), not a variable", 2},
      {"--test 'Chi-Squared Test' --item sex", "Wrong number of items", "1 given", 2},
      {"--test 'Paired T-Test Analysis' --item score --item visit --number two", "Bad number", "\"two\"", 2},
      {"--item score --item sex", "Usage", "morvane-cli run FILE --test NAME", 2},
      {"--test 'Friedman Test Analysis' --list score", "Too few conditions", "\"score\" names one", 2},
      {"--test 'Repeated Measures ANOVA' --item score --number 2", "Wrong item kind",
       "must be a variable (--item NAME) or a list of variables (--list A,B,...), not a number", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    // Passing true reads standard error, where the error object is written.
    const auto out = run_cli(c.args, true);
    EXPECT_EQ(out.status, c.status);
    EXPECT_EQ(out.json["error"]["title"], c.title);
    EXPECT_NE(out.json["error"]["message"].get<std::string>().find(c.message_part), std::string::npos)
        << out.json["error"]["message"];
  }
}

// The texts are compared with each other and not with literals, so a change of wording does not
// break this test, but a change in how events are read does.
TEST(CliRun, KaplanMeierEventValueAndDatesMatchTheSameDataCodedByHand) {
  // A 1/2-coded status with --event 2 is the 0/1 "dead" column; without it every row is a death.
  const std::string by_hand = survival_text("--item follow_months --item dead");
  EXPECT_EQ(survival_text("--item follow_months --item status --event 2"), by_hand);
  // This inequality shows that the equal results above come from --event 2 being applied; without
  // it the codes 1 and 2 both count as events.
  EXPECT_NE(survival_text("--item follow_months --item status"), by_hand);
  // Naming 1 on a 0/1 column picks the value that already counts as the event, so nothing may
  // change.
  EXPECT_EQ(survival_text("--item follow_months --item dead --event 1"), by_hand);
  EXPECT_EQ(survival_text("--item follow_months --item status --event 2 --item arm"),
            survival_text("--item follow_months --item dead --item arm"));
  // Months between the dates, the event where the death date is present.
  EXPECT_EQ(survival_text("--dates start,died_on,last_seen --unit months --item arm"),
            survival_text("--item follow_months --item dead --item arm"));
}

TEST(CliRun, HelpNamesTheOptionsAndKaplanMeierOptionsAreChecked) {
  const std::string command = std::string(MORVANE_CLI) + " run --help";
  // The help is plain text, which run_cli would fail to parse as JSON, so the command is opened
  // directly here.
  FILE* pipe = popen(command.c_str(), "r");
  std::string help;
  std::array<char, 4096> buffer;
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) help.append(buffer.data(), n);
  // pclose gives back a wait status, from which WEXITSTATUS takes the exit code. The loop above
  // has read to the end of the output by then.
  EXPECT_EQ(WEXITSTATUS(pclose(pipe)), 0);
  for (const char* name :
       {"--test", "--item", "--list", "--number", "--event", "--dates", "--unit", "weeks", "years", "--keep-derived"})
    EXPECT_NE(help.find(name), std::string::npos) << name;

  struct Case {
    std::string args, title;
  };
  // In order: --event on a test that is not Kaplan-Meier, a unit that is not accepted, two date
  // columns where three are needed, and --event with no value after it.
  const std::vector<Case> cases{
      {"--test 'T-Test' --item follow_months --item dead --event 1", "Kaplan-Meier only"},
      {"--test 'Kaplan-Meier Analysis' --dates start,died_on,last_seen --unit hours", "Bad unit"},
      {"--test 'Kaplan-Meier Analysis' --dates start,died_on", "Bad dates"},
      {"--test 'Kaplan-Meier Analysis' --item follow_months --item dead --event", "Usage"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const auto out = run_cli(c.args, true, kSurvival);
    EXPECT_EQ(out.status, 2);
    EXPECT_EQ(out.json["error"]["title"], c.title);
  }
}

// Both runs share one search string and differ only by the flag, so a difference between the two
// notes can only come from --keep-derived.
TEST(CliRun, KeepDerivedKeepsAPredictorTheOutcomeIsComputedFrom) {
  // low = bwt < 2500 g: bwt alone separates low, so the search leaves it out unless asked.
  const std::string birthwt = std::string(MORVANE_FIXTURES) + "/predictors/birthwt.csv";
  // Removes three lines from the front and returns the next one, so the line returned is the
  // fourth of the text. If no newline is left, find returns npos, npos + 1 wraps to 0 and nothing
  // is erased, so a shorter text yields its last line.
  const auto third_line = [](const nlohmann::json& analysis) {
    std::string text = analysis["result_text"].get<std::string>();
    for (int line = 0; line < 3; ++line) text.erase(0, text.find('\n') + 1);
    return text.substr(0, text.find('\n'));
  };
  const std::string search = "--test AutoPrediction --item low --list age,bwt,lwt";
  const auto left_out = run_cli(search, false, birthwt);
  ASSERT_EQ(left_out.status, 0);
  // rfind with position 0 can match only at the very start, which makes this a test for a prefix.
  EXPECT_EQ(third_line(left_out.json["analysis"]).rfind("Left out as probably derived from the outcome", 0), 0u);
  const auto kept = run_cli(search + " --keep-derived", false, birthwt);
  ASSERT_EQ(kept.status, 0);
  EXPECT_EQ(third_line(kept.json["analysis"]).rfind("Kept although probably derived from the outcome", 0), 0u);

  // Another test refuses it as a wrong command line; the flag takes no value.
  const auto refused = run_cli("--test 'T-Test' --item bwt --item smoke --keep-derived", true, birthwt);
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.json["error"]["title"], "AutoPrediction only");
  EXPECT_EQ(run_cli(search + " --keep-derived=yes", true, birthwt).status, 2);
}

// A chosen test's typed numbers are R's: the ANCOVA's F with its degrees of freedom and partial
// eta squared, the simple regression's slope t and interval, the multiple regression's F and R².
TEST(CliRun, NumberFieldsAgreeWithR) {
  std::ifstream in(std::string(MORVANE_FIXTURES) + "/statanalysis/numbers_reference.json");
  const nlohmann::json ref = nlohmann::json::parse(in);
  // The tolerance is relative above 1 and absolute below it: a reference of 250 allows 2.5e-7, a
  // reference of 0.02 allows 1e-9.
  auto near = [](const nlohmann::json& a, const nlohmann::json& b) {
    EXPECT_NEAR(a.get<double>(), b.get<double>(), 1e-9 * std::max(1.0, std::abs(b.get<double>())));
  };
  // The sizes are compared first because the loop indexes b by the length of a. A failed ASSERT
  // leaves only this lambda, and the test goes on.
  auto check_list = [&](const nlohmann::json& a, const nlohmann::json& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) near(a[i], b[i]);
  };

  // const auto copies the analysis out of the temporary Output; a reference to it would dangle
  // after this statement.
  const auto ancova = run_cli("--test 'ANCOVA (Analysis of Covariance)' --item score --item site --item age").json["analysis"];
  EXPECT_EQ(ancova["statistic_name"], "F");
  near(ancova["statistic"], ref["ancova"]["F"]);
  check_list(ancova["df"], ref["ancova"]["df"]);
  EXPECT_EQ(ancova["effect_size_name"], "partial eta squared");
  near(ancova["effect_size"], ref["ancova"]["partial_eta_squared"]);
  EXPECT_EQ(ancova["n"], ref["ancova"]["n"]);

  const auto simple = run_cli("--test 'Simple Linear Regression' --item score --item age").json["analysis"];
  EXPECT_EQ(simple["statistic_name"], "t");
  near(simple["statistic"], ref["simple"]["t"]);
  // The reference keeps these degrees of freedom as a single number, while the program gives a
  // list, so the number is wrapped in an array of one.
  check_list(simple["df"], nlohmann::json::array({ref["simple"]["df"]}));
  // For a simple regression the effect size is the slope itself, and ci is the interval around it.
  near(simple["effect_size"], ref["simple"]["slope"]);
  check_list(simple["ci"], ref["simple"]["ci"]);

  const auto multiple = run_cli("--test 'Multiple Linear Regression' --item score --list age,baseline").json["analysis"];
  near(multiple["statistic"], ref["multiple"]["F"]);
  check_list(multiple["df"], ref["multiple"]["df"]);
  EXPECT_EQ(multiple["effect_size_name"], "R-squared");
  near(multiple["effect_size"], ref["multiple"]["r_squared"]);
  EXPECT_EQ(multiple["n"], ref["multiple"]["n"]);
}

TEST(CliRun, KaplanMeierLeavesOutRowsWithAMissingStatusAsSurvfitDoes) {
  // survival::lung with six statuses, a time and a sex missing: R's survfit and survdiff use
  // the complete rows, so a missing status must not count as a censored time.
  const std::string dir = std::string(MORVANE_FIXTURES) + "/statanalysis/";
  std::ifstream in(dir + "survival_missing_reference.json");
  const auto ref = nlohmann::json::parse(in);
  const auto out = run_cli("--test 'Kaplan-Meier Analysis' --item time --item status --event 2 --item sex", false,
                           dir + "survival_missing.csv");
  ASSERT_EQ(out.status, 0);
  const auto& a = out.json["analysis"];
  ASSERT_TRUE(a["success"].get<bool>()) << a;
  const std::string text = a["result_text"], report = a["report_text"];
  // Formats a reference number the way the text prints it: 310 becomes "310.00", and null, a time
  // the curve never falls to, becomes "not reached".
  const auto f2 = [](const nlohmann::json& x) {
    return x.is_null() ? std::string("not reached") : fmt::format("{:.2f}", x.get<double>());
  };

  // Kept in a variable because the same sentence must appear in both the result text and the
  // report.
  const std::string left_out = fmt::format("{} rows with a missing time, event or group were left out.",
                                           ref["left_out"].get<int>());
  EXPECT_TRUE(text.starts_with("Kaplan-Meier Survival Analysis:\n" + std::string(31, '-') + "\n" + left_out + "\n"))
      << text;
  // The search position only moves forward, so the lines must appear in the order of the reference
  // curves, and a line of an earlier curve cannot stand in for a later one.
  size_t from = 0;
  for (const auto& c : ref["curves"]) {
    const std::string label = c["label"];
    // The overall curve starts its first line with "Overall: " and its later lines with a single
    // space; a group repeats its full "Group: ... - " head on each line.
    const std::string head = label == "KM_estimate" ? " " : "Group: " + label + " - ";
    const std::vector<std::string> lines{
        (label == "KM_estimate" ? "Overall: " : head) + fmt::format("Observations: {}", c["n"].get<int>()),
        head + fmt::format("Events: {}", c["events"].get<int>()),
        head + "Restricted Mean Survival Time (up to " + f2(c["tau"]) + "): " + f2(c["rmean"]) +
            " (SE: " + f2(c["rmean_se"]) + ")",
        head + "Median Survival Time: " + f2(c["median"]) + " (95% CI: " + f2(c["median_lower"]) + "-" +
            f2(c["median_upper"]) + ")",
        head + "Quartiles of Survival Time: " + f2(c["q25"]) + " (25% had the event), " + f2(c["q75"]) +
            " (75% had the event)",
        head + "Survival at Restricted Mean Time: " + f2(c["s_rmean"]) + " (95% CI: " + f2(c["lower_rmean"]) + "-" +
            f2(c["upper_rmean"]) + ")"};
    for (const auto& line : lines) {
      // The added newline makes the match run to the end of the line, so a count of 13 is not
      // found inside 138.
      const size_t at = text.find(line + "\n", from);
      ASSERT_NE(at, std::string::npos) << line << "\nin\n" << text;
      from = at + line.size();
    }
  }
  const double p = ref["logrank"]["p"];
  EXPECT_NE(text.find(fmt::format("Log-rank test p-value: {:.5f}\n", p)), std::string::npos) << text;
  // The sentence gives overall counts, so the overall curve must stay third in the reference
  // file's list of curves.
  EXPECT_NE(report.find(fmt::format("Overall, there were {} observations and {} events. {} The restricted",
                                    ref["curves"][2]["n"].get<int>(), ref["curves"][2]["events"].get<int>(), left_out)),
            std::string::npos)
      << report;
}

TEST(CliRun, KaplanMeierRefusesAnEndDateBeforeItsStartSayingWhy) {
  // The second row's last visit lies two days before its start: a time of -2 days.
  const std::string table = "start,died_on,last_seen\n2024-01-10,2024-02-01,\n2024-01-10,,2024-01-08\n"
                            "2024-01-05,,2024-03-01\n";
  const std::string path = ::testing::TempDir() + "/end_before_start.csv";
  // The temporary stream is closed at the end of this statement, so the table is on disk before
  // the program opens it.
  std::ofstream(path) << table;
  const auto out = run_cli("--test 'Kaplan-Meier Analysis' --dates start,died_on,last_seen", false, path);
  // A refused analysis is still a result: the status is 0 and the reason stands in result_text.
  ASSERT_EQ(out.status, 0);
  const auto& a = out.json["analysis"];
  EXPECT_FALSE(a["success"].get<bool>());
  EXPECT_EQ(a["result_text"],
            "Kaplan-Meier analysis failed: 1 row has a negative time (the smallest is -2.00). A survival time runs "
            "from the start to the event or the end of follow-up and cannot be negative; a time computed from dates "
            "is negative where the event or end date lies before the start date.");
}
