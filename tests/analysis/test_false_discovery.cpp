// q-values of the quick statistics: Benjamini-Hochberg over the successful analyses, their
// plain-English line, the report's opening paragraph, and old projects without them.

#include "analysis/false_discovery.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

using namespace morvane;

namespace {

// The same variable fills both items because only success, p and the flag matter to these tests.
// Without a p-value sig_p stays unset, so "not tested" differs from "not significant".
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
    // At i = 0 three entries go in: p[0], a failed one and one without p.
    if (i % 7 == 0) quick.push_back(analysis_with_p(std::nullopt));
  }
  assign_q_values(quick);
  // Position in quick runs ahead of the reference list because of the extra entries, so k advances
  // only on entries that take part.
  size_t k = 0;
  for (const auto& a : quick) {
    if (!a->success || !a->p_value) {
      EXPECT_FALSE(a->q_value);
      continue;
    }
    ASSERT_TRUE(a->q_value);
    EXPECT_NEAR(*a->q_value, expected[k], 1e-15) << "p = " << p[k];
    // The count is that of the participating tests, not quick.size().
    EXPECT_EQ(a->q_tests, static_cast<int>(p.size()));
    ++k;
  }
  // Guards against the loop skipping entries that should have been adjusted.
  EXPECT_EQ(k, p.size());
}

TEST(FalseDiscovery, LineAndSummaryTellAChanceFindingFromALastingOne) {
  auto lasting = analysis_with_p(0.001);
  auto chance = analysis_with_p(0.04);
  auto plain = analysis_with_p(0.3);
  // The q-values are set by hand, so the wording is tested apart from the adjustment. The middle
  // case has p = 0.04 but q = 0.41, which makes it the chance finding.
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
  // The 300 comes from q_tests, while 3 is the number of results passed in. Two have p below 0.05
  // and only the lasting one also has q below 0.05.
  EXPECT_NE(summary->find("ran 300 tests"), std::string::npos);
  EXPECT_NE(summary->find("Of the 3 results in this report, 2 are significant at p < 0.05 and 1 stay"),
            std::string::npos);
  // A result that never received a q-value yields no paragraph at all.
  EXPECT_FALSE(false_discovery_summary({analysis_with_p(0.01)}));
}
