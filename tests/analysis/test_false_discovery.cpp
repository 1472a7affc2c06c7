// q-values of the quick statistics: Benjamini-Hochberg over the successful analyses, their
// plain-English line, the report's opening paragraph, and old projects without them.

#include "analysis/false_discovery.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "analysis/quick_battery.h"
#include "analysis/workers.h"
#include "data/fileloader.h"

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

namespace {

// The quick statistics of a CSV text, every pair tested.
QuickRun battery_of(const std::string& csv) {
  const auto path = std::filesystem::temp_directory_path() / ("morvane_test_fdr_" + std::to_string(::getpid()) + ".csv");
  std::ofstream(path) << csv;
  const auto variables = describe_variables(FileLoader().load(path.string()), 300).variables;
  std::filesystem::remove(path);
  return quick_battery(variables, QuickPairs(variables, {}), 500);
}

// Columns of normal draws; column k > 0 follows column 0 with the weight `relation[k]`.
std::string drawn_table(size_t rows, const std::vector<double>& relation, unsigned seed) {
  std::mt19937 draw(seed);
  std::normal_distribution<double> normal;
  std::string csv;
  for (size_t k = 0; k < relation.size(); ++k) csv += (k ? ",c" : "c") + std::to_string(k);
  csv += '\n';
  for (size_t r = 0; r < rows; ++r) {
    const double first = normal(draw);
    for (size_t k = 0; k < relation.size(); ++k)
      csv += (k ? "," : "") + std::to_string(k ? relation[k] * first + normal(draw) : first);
    csv += '\n';
  }
  return csv;
}

}  // namespace

// The paragraph counted from the compact results is the one the analyses built whole give,
// for runs whose results are all significant, some only before the adjustment, none, or
// not adjusted at all; and for a part of a run, which keeps the run's count of tests.
TEST(FalseDiscovery, SummaryOfTheCompactResultsIsThatOfTheirWholeAnalyses) {
  const std::string sample = std::string(MORVANE_FIXTURES) + "/../../examples/sample.csv";
  std::ifstream in(sample);
  const std::string mixed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::pair<std::string, QuickRun>> runs;
  runs.emplace_back("mixed columns", battery_of(mixed));
  runs.emplace_back("noise", battery_of(drawn_table(40, std::vector<double>(14, 0.0), 3)));
  runs.emplace_back("related", battery_of(drawn_table(60, {0, 3, 3, 3, 3}, 5)));
  runs.emplace_back("weak relations", battery_of(drawn_table(50, {0, 0.5, 0.3, 0.3, 0, 0, 0, 0.4, 0}, 8)));

  bool chance_findings = false;
  for (const auto& [name, run] : runs) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(run.results.empty());
    const FalseDiscoveryCounts counts = false_discovery_counts(run.results);
    EXPECT_EQ(false_discovery_summary(counts), false_discovery_summary(whole_analyses(run.results)));
    chance_findings |= counts.significant > counts.still;
    // The first few results, as a view shows a filtered part of the run.
    std::vector<uint32_t> first_few;
    for (uint32_t k = 0; k < std::min<size_t>(run.results.size(), 5); ++k) first_few.push_back(k * 2 % run.results.size());
    const QuickResults part = run.results.subset(first_few);
    EXPECT_EQ(false_discovery_summary(false_discovery_counts(part)), false_discovery_summary(whole_analyses(part)));
  }
  EXPECT_TRUE(chance_findings) << "a run with results significant only before the adjustment";
  EXPECT_GT(false_discovery_counts(runs[2].second.results).still, 0u) << "a run whose results stay significant";

  // Results kept before any adjustment, and none at all: no paragraph either way.
  const QuickResults& related = runs[2].second.results;
  QuickResults unadjusted(related.variables(), related.width());
  for (size_t k = 0; k < related.size(); ++k) {
    auto a = related.analysis_without_figure(k);
    StatAnalysis plain = *a;
    plain.q_value.reset();
    plain.q_tests.reset();
    unadjusted.add(related[k].first, related[k].second, plain);
  }
  EXPECT_EQ(false_discovery_counts(unadjusted).adjusted, 0u);
  EXPECT_FALSE(false_discovery_summary(false_discovery_counts(unadjusted)));
  EXPECT_FALSE(false_discovery_summary(whole_analyses(unadjusted)));
  EXPECT_FALSE(false_discovery_summary(false_discovery_counts(QuickResults())));
}
