// The Kaplan-Meier analysis on degenerate data: every time equal, times of 0, a group of one
// row, and groups whose events cannot be compared with anything, where R's survival::survdiff
// stops on a singular matrix. Where survdiff has a test the analysis agrees with it; where it
// has none the texts name the groups and say why, never the guard's generic failure.

#include <set>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "reference_fixture.h"
#include "stats/statistical_functions/survival_analysis.h"

namespace morvane {
namespace {

SurvivalResult analysed(const nlohmann::json& e) {
  return kaplan_meier_analysis(reference::number_column(e["time"]), reference::integer_column(e["event"]),
                               reference::label_column(e["group"]));
}

// Why groups that expect events give no test: each of their cases still at risk at an event
// time had the event then, or was alone at risk (survdiff's singular matrix).
std::string nothing_to_compare(const std::string& g1, const std::string& g2) {
  return "groups " + g1 + ", " + g2 +
         " have nothing to compare (at every event time where their cases were under observation, either they were "
         "the only ones under observation or every case under observation had the event)";
}

TEST(KaplanMeierDegenerate, TestsAgreeWithSurvdiffOrSayWhyItHasNone) {
  const auto ref = reference::load("survival_degenerate_reference.json");
  for (const auto& [name, e] : ref.items()) {
    SCOPED_TRACE(name);
    const SurvivalResult result = analysed(e);
    // The curves and their figures stand whether or not there is a test.
    ASSERT_TRUE(result.success) << result.result_text;
    ASSERT_TRUE(result.fitted_curves);
    const std::set<std::string> groups(e["group"].begin(), e["group"].end());
    EXPECT_EQ(result.fitted_curves->size(), groups.size() + 1);
    for (const auto& [group, median] : e["medians"].items())
      EXPECT_NE(result.result_text.find(fmt::format("Group: {} - Median Survival Time: {:.2f} (", group,
                                                    median.get<double>())),
                std::string::npos)
          << group << "\n"
          << result.result_text;

    for (const auto& pair : e["pairs"]) {
      const std::string g1 = pair["group1"], g2 = pair["group2"];
      const std::string line = pair.contains("error")
                                   ? fmt::format("Log-rank {} vs {}: cannot be computed, as {}.\n", g1, g2,
                                                 nothing_to_compare(g1, g2))
                                   : fmt::format("Log-rank {} vs {} p={:.5f}\n", g1, g2, pair["p"].get<double>());
      EXPECT_NE(result.result_text.find(line), std::string::npos) << line << result.result_text;
    }

    const auto& test = e["logrank"];
    if (test.contains("error")) {
      const std::string why = nothing_to_compare("A", "B");
      EXPECT_FALSE(result.p_value);
      EXPECT_EQ(result.significant, false);
      EXPECT_NE(result.result_text.find("Log-rank test p-value: -\nThe log-rank test cannot be computed: " + why + ".\n"),
                std::string::npos)
          << result.result_text;
      EXPECT_TRUE(result.report_text.starts_with("Kaplan-Meier survival analysis was conducted with 2 groups. The "
                                                 "log-rank test could not be computed, as " +
                                                 why + ". Overall, there were "))
          << result.report_text;
      continue;
    }
    ASSERT_TRUE(result.numbers.statistic) << result.result_text;
    EXPECT_NEAR(*result.numbers.statistic, test["chi_squared"].get<double>(), 1e-10);
    EXPECT_EQ(result.numbers.df, std::vector<double>{test["df"].get<double>()});
    ASSERT_TRUE(result.p_value);
    EXPECT_NEAR(*result.p_value, test["p"].get<double>(), 1e-12);
  }
}

}  // namespace
}  // namespace morvane
