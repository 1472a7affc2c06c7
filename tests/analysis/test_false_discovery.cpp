// q-values of the quick statistics: Benjamini-Hochberg over the successful analyses, their
// plain-English line, the report's opening paragraph, and old projects without them.

#include "analysis/false_discovery.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

using namespace morvane;

namespace {

StatAnalysisPtr analysis_with_p(std::optional<double> p, bool success = true) {
  auto x = std::make_shared<Statvar>(std::string("x"), Column::from_doubles({1, 2, 3}));
  auto a = std::make_shared<StatAnalysis>(std::vector<AnalysisItem>{x, x});
  a->success = success;
  a->p_value = p;
  if (p) a->sig_p = *p < 0.05;
  return a;
}

}  // namespace

TEST(FalseDiscovery, QValuesAgreeWithStatsmodelsAndSkipFailedAnalyses) {
  std::ifstream in(std::string(MORVANE_FIXTURES) + "/stats/fdr_bh.json");
  const auto ref = nlohmann::json::parse(in);
  const auto p = ref["p"].get<std::vector<double>>();
  const auto expected = ref["fdr_bh"].get<std::vector<double>>();

  std::vector<StatAnalysisPtr> quick;
  for (size_t i = 0; i < p.size(); ++i) {
    quick.push_back(analysis_with_p(p[i]));
    // Failed analyses and analyses without a p-value take no part in the adjustment.
    if (i % 5 == 0) quick.push_back(analysis_with_p(0.0001, false));
    if (i % 7 == 0) quick.push_back(analysis_with_p(std::nullopt));
  }
  assign_q_values(quick);
  size_t k = 0;
  for (const auto& a : quick) {
    if (!a->success || !a->p_value) {
      EXPECT_FALSE(a->q_value);
      continue;
    }
    ASSERT_TRUE(a->q_value);
    EXPECT_NEAR(*a->q_value, expected[k], 1e-15) << "p = " << p[k];
    EXPECT_EQ(a->q_tests, static_cast<int>(p.size()));
    ++k;
  }
  EXPECT_EQ(k, p.size());
}

TEST(FalseDiscovery, LineAndSummaryTellAChanceFindingFromALastingOne) {
  auto lasting = analysis_with_p(0.001);
  auto chance = analysis_with_p(0.04);
  auto plain = analysis_with_p(0.3);
  lasting->q_value = 0.0312;
  chance->q_value = 0.41;
  plain->q_value = 0.6;
  for (const auto& a : {lasting, chance, plain}) a->q_tests = 300;
  EXPECT_EQ(q_value_line(*lasting), "Adjusted for 300 tests (false discovery rate): q = 0.031, still significant");
  EXPECT_EQ(q_value_line(*chance),
            "Adjusted for 300 tests (false discovery rate): q = 0.410, likely a chance finding among many tests");
  EXPECT_EQ(q_value_line(*plain), "Adjusted for 300 tests (false discovery rate): q = 0.600, not significant");
  lasting->q_value = 0.0004;
  EXPECT_EQ(q_value_line(*lasting), "Adjusted for 300 tests (false discovery rate): q < 0.001, still significant");
  EXPECT_FALSE(q_value_line(*analysis_with_p(0.01)));

  const auto summary = false_discovery_summary({lasting, chance, plain});
  ASSERT_TRUE(summary);
  EXPECT_NE(summary->find("ran 300 tests"), std::string::npos);
  EXPECT_NE(summary->find("Of the 3 results in this report, 2 are significant at p < 0.05 and 1 stay"),
            std::string::npos);
  EXPECT_FALSE(false_discovery_summary({analysis_with_p(0.01)}));
}

// Six quick tests with the q-values R's p.adjust gives (verdict_battery.R): p = 0.04 and
// p = 0.03 are significant before the adjustment and not after it (q = 0.06), and their own
// texts say so; the others keep their texts.
TEST(FalseDiscovery, TextsOfAResultSignificantOnlyBeforeTheAdjustmentSaySo) {
  std::ifstream in(std::string(MORVANE_FIXTURES) + "/stats/verdict_battery.json");
  const auto ref = nlohmann::json::parse(in);
  const auto p = ref["p"].get<std::vector<double>>();
  const auto q = ref["q"].get<std::vector<double>>();
  std::vector<StatAnalysisPtr> battery;
  for (double pi : p) {
    auto a = analysis_with_p(pi);
    const bool significant = pi < 0.05;
    a->result_text = std::string("Test Results:\nP-value: 0.1\nInterpretation: ") +
                     (significant ? "Significant" : "Not Significant") + "\n\nPower Analysis:\n";
    a->report_text = std::string("The result was ") + (significant ? "" : "not ") + "statistically significant.";
    battery.push_back(a);
  }
  assign_q_values(battery);
  for (size_t i = 0; i < p.size(); ++i) {
    SCOPED_TRACE("p = " + std::to_string(p[i]));
    const StatAnalysis& a = *battery[i];
    ASSERT_TRUE(a.q_value);
    EXPECT_NEAR(*a.q_value, q[i], 1e-15);
    EXPECT_EQ(significant_verdict(a), q[i] < 0.05);
    const VerdictTexts texts = texts_with_verdict(a);
    if (p[i] < 0.05 && q[i] >= 0.05) {
      const std::string verdict = "Significant before adjustment (p = " + std::string(p[i] < 0.035 ? "0.030" : "0.040") +
                                  "); not significant after adjusting for 6 tests, q = 0.060";
      EXPECT_EQ(adjusted_verdict(p[i], *a.q_value, 6), verdict);
      EXPECT_EQ(texts.result_text, "Test Results:\nP-value: 0.1\nInterpretation: " + verdict + "\n\nPower Analysis:\n");
      EXPECT_EQ(texts.report_text, "The result was statistically significant.\n" + verdict + ".");
    } else {
      EXPECT_FALSE(adjusted_verdict(p[i], *a.q_value, 6));
      EXPECT_EQ(texts.result_text, a.result_text);
      EXPECT_EQ(texts.report_text, *a.report_text);
    }
  }
  // q shows with 2 decimals from 0.1 on; p below 0.001 as in the reports.
  EXPECT_EQ(adjusted_verdict(0.0004, 0.21, 36),
            "Significant before adjustment (p < 0.001); not significant after adjusting for 36 tests, q = 0.21");
  // A custom analysis has no q-value: its texts and verdict are its own.
  const auto custom = analysis_with_p(0.03);
  custom->result_text = "Interpretation: Significant\n";
  EXPECT_TRUE(significant_verdict(*custom));
  EXPECT_EQ(texts_with_verdict(*custom).result_text, "Interpretation: Significant\n");
}
