// Log-rank tests with a group that no one in it was followed up to an event time (R's
// survival::survdiff leaves it out and counts the degrees of freedom without it): the global
// test agrees with survdiff, and where it has no test the texts say why.

#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "reference_fixture.h"
#include "stats/statistical_functions/survival_analysis.h"

namespace morvane {
namespace {

// The closing words shared by the whole-test line and the pair lines that the tests below look for
// in result_text, kept in one place so that both follow a change of wording.
const std::string kOneCase = "no information (none of its cases was still under observation at the time of any event)";

// Runs one reference case through the analysis. The argument order is time, event, group, and the
// three columns come row for row from the same JSON object, so a row stays one subject.
SurvivalResult analysed(const nlohmann::json& e) {
  return kaplan_meier_analysis(reference::number_column(e["time"]), reference::integer_column(e["event"]),
                               reference::label_column(e["group"]));
}

// Every pair's line: survdiff's p, or why there is none.
void expect_pair_lines(const SurvivalResult& result, const nlohmann::json& e) {
  for (const auto& pair : e["pairs"]) {
    const std::string head = fmt::format("Log-rank {} vs {}", pair["group1"].get<std::string>(),
                                         pair["group2"].get<std::string>());
    // The skip comes before p is read, so a pair without degrees of freedom never has its p
    // converted to a number.
    if (pair["df"] == 0) continue;  // checked by name below
    // The newline in the searched text ties the match to the end of the line: a p printed with
    // more than five decimals would not match.
    EXPECT_NE(result.result_text.find(fmt::format("{} p={:.5f}\n", head, pair["p"].get<double>())),
              std::string::npos)
        << head << "\n"
        << result.result_text;
  }
}

// Each case is checked on three levels: the numbers of the global test, the pair lines, and the
// sentences about a left-out group, which must be present or absent as the case demands.
TEST(LogRankNoInformation, GroupsWithoutExpectedEventsAreLeftOutAsSurvdiffDoes) {
  const auto ref = reference::load("log_rank_no_information_reference.json");
  struct Case {
    const char* name;
    // nullptr means that the texts must not speak of a left-out group, so the field also decides
    // which way the checks below go.
    const char* left_out;  // the group survdiff leaves out, if any
  };
  for (const Case& c : {Case{"single_censored_early", "C"}, Case{"first_group_censored_early", "A"},
                        Case{"censored_late", nullptr}}) {
    SCOPED_TRACE(c.name);
    const auto& e = ref[c.name];
    const SurvivalResult result = analysed(e);
    ASSERT_TRUE(result.success) << result.result_text;
    const auto& global = e["global"];
    // The fatal checks guard the dereferences after them; an empty optional ends the test here.
    ASSERT_TRUE(result.numbers.statistic);
    EXPECT_NEAR(*result.numbers.statistic, global["chi_squared"].get<double>(), 1e-10);
    EXPECT_EQ(result.numbers.df, std::vector<double>{global["df"].get<double>()});
    ASSERT_TRUE(result.p_value);
    EXPECT_NEAR(*result.p_value, global["p"].get<double>(), 1e-12);
    EXPECT_NE(result.result_text.find(fmt::format("Log-rank test p-value: {:.5f}\n", global["p"].get<double>())),
              std::string::npos);
    expect_pair_lines(result, e);
    // With a group to leave out, the full line is expected. Without one, the short fragment is
    // searched for instead, so a line about any group at all would be found and fail the case.
    const std::string left_out_line =
        c.left_out ? fmt::format("Group {} is left out of the log-rank test, as it carries {}.\n", c.left_out, kOneCase)
                   : "left out of the log-rank test";
    // Compares two booleans: whether the line was found, and whether it should be. For
    // "single_censored_early" both must be true, for "censored_late" both false.
    EXPECT_EQ(result.result_text.find(left_out_line) != std::string::npos, c.left_out != nullptr) << result.result_text;
    EXPECT_EQ(result.report_text.find(fmt::format("distributions. Group {} was left out of the log-rank test, as it "
                                                  "carried no information. ",
                                                  c.left_out ? c.left_out : "")) != std::string::npos,
              c.left_out != nullptr)
        << result.report_text;
    // Every pair with df 0 is expected to name left_out as the cause, so a new case with two
    // uninformative groups would not fit this loop.
    if (c.left_out)
      for (const auto& pair : e["pairs"])
        if (pair["df"] == 0)
          EXPECT_NE(result.result_text.find(fmt::format("Log-rank {} vs {}: cannot be computed, as group {} carries {}.\n",
                                                        pair["group1"].get<std::string>(),
                                                        pair["group2"].get<std::string>(), c.left_out, kOneCase)),
                    std::string::npos)
              << result.result_text;
  }
}

// survdiff's "Chisq = 0 on 0 degrees of freedom" is no test: the texts say why instead of a p.
TEST(LogRankNoInformation, NoTestWhenOnlyOneGroupCarriesInformation) {
  const auto ref = reference::load("log_rank_no_information_reference.json");
  const auto& e = ref["one_informative"];
  // A precondition on the reference file: the case must still be one for which survdiff has no
  // degrees of freedom, or the expectations below would not apply.
  ASSERT_EQ(e["global"]["df"], 0);
  const SurvivalResult result = analysed(e);
  // Having no test to report is still a successful analysis; the missing p-value alone marks it.
  ASSERT_TRUE(result.success) << result.result_text;
  EXPECT_FALSE(result.p_value);
  EXPECT_EQ(result.significant, false);
  EXPECT_NE(result.result_text.find("Log-rank A vs B: cannot be computed, as group B carries " + kOneCase + ".\n"),
            std::string::npos)
      << result.result_text;
  // The dash and its explanation are matched as one string, so the reason has to follow directly
  // on the line after the p-value.
  EXPECT_NE(result.result_text.find("Log-rank test p-value: -\nThe log-rank test cannot be computed: only one group "
                                    "has cases under observation at the time of an event.\n"),
            std::string::npos)
      << result.result_text;
  EXPECT_TRUE(result.report_text.starts_with(
      "Kaplan-Meier survival analysis was conducted with 2 groups. The log-rank test could not be computed, as only "
      "one group has cases under observation at the time of an event. "))
      << result.report_text;
}

}  // namespace
}  // namespace morvane
