#pragma once
// False discoveries among the quick statistics. Testing every usable pair runs hundreds of
// tests, so some "significant" results are chance findings. Every successful quick analysis
// gets a q-value: its p-value adjusted by Benjamini-Hochberg over all successful quick
// analyses of the table (the step-up adjustment, monotone in p, capped at 1). Custom
// analyses are chosen one at a time and keep their plain p-values.

#include <optional>
#include <string>
#include <vector>

#include "analysis/quick_results.h"
#include "analysis/statanalysis.h"

namespace morvane {

// Sets q_value and q_tests on every successful analysis with a p-value and clears them on
// the others.
void assign_q_values(const std::vector<StatAnalysisPtr>& quick);

// Gives one analysis its q-value among `tests` adjusted ones: what assign_q_values does to
// each, also for an analysis built again later from its kept numbers.
void set_q_value(StatAnalysis& analysis, double q, int tests);

// "Adjusted for {q_tests} tests (false discovery rate): q = {q}, {verdict}" where the verdict
// is "still significant" (q < 0.05), "likely a chance finding among many tests" (p < 0.05 but
// not q) or "not significant"; nothing for an analysis without a q-value.
std::optional<std::string> q_value_line(const StatAnalysis& analysis);

// What the opening paragraph of a report of quick analyses counts, over the results with a
// q-value.
struct FalseDiscoveryCounts {
  size_t adjusted = 0;     // results with a q-value
  size_t significant = 0;  // of them, significant at p < 0.05
  size_t still = 0;        // of them, still significant after the adjustment (q < 0.05)
  int tests = 0;           // how many tests the q-values were adjusted over
};
FalseDiscoveryCounts false_discovery_counts(const std::vector<StatAnalysisPtr>& analyses);
// The same counts read from the compact results, so that a report of millions of results
// can open with its paragraph before any analysis is built whole.
FalseDiscoveryCounts false_discovery_counts(const QuickResults& results);

// The opening paragraph of a report of quick analyses: how many tests were run and how many
// stay significant after the adjustment; nothing when none of them has a q-value.
std::optional<std::string> false_discovery_summary(const FalseDiscoveryCounts& counts);
std::optional<std::string> false_discovery_summary(const std::vector<StatAnalysisPtr>& analyses);

// True for a quick analysis that stays significant after the adjustment.
inline bool significant_after_adjustment(const StatAnalysis& a) { return a.q_value && *a.q_value < 0.05; }

// The verdict the views, filters and documents go by: for a quick analysis the adjusted one
// (q < 0.05), for any other analysis its own (p < 0.05).
inline bool significant_verdict(const StatAnalysis& a) {
  return a.q_value ? *a.q_value < 0.05 : a.sig_p.value_or(false);
}

// "Significant before adjustment (p = 0.012); not significant after adjusting for 36 tests,
// q = 0.21" for a p-value below 0.05 whose q-value is not; nothing otherwise. p shows as in
// the report texts ("p < 0.001" below 0.001), q with 2 decimals (3 below 0.1).
std::optional<std::string> adjusted_verdict(double p, double q, int tests);

// An analysis's result and report texts as they are shown, exported and printed: its own
// texts, where the adjusted verdict differs from the raw one with the result's
// "Interpretation:" line saying so and the report closing with the same sentence.
struct VerdictTexts {
  std::string result_text;
  std::string report_text;
};
VerdictTexts texts_with_verdict(const StatAnalysis& a);

// Projects saved before q-values existed: when a successful analysis lacks its q-value, the
// missing p-values come from running each test again on a copy (the analyses themselves,
// their texts and figures stay untouched) and the q-values are assigned.
void restore_q_values(const std::vector<StatAnalysisPtr>& quick);

}  // namespace morvane
