#pragma once
// False discoveries among the quick statistics. Testing every usable pair runs hundreds of
// tests, so some "significant" results are chance findings. Every successful quick analysis
// gets a q-value: its p-value adjusted by Benjamini-Hochberg over all successful quick
// analyses of the table (the step-up adjustment, monotone in p, capped at 1). Custom
// analyses are chosen one at a time and keep their plain p-values.

#include <optional>
#include <string>
#include <vector>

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

// The opening paragraph of a report of quick analyses: how many tests were run and how many
// stay significant after the adjustment; nothing when none of them has a q-value.
std::optional<std::string> false_discovery_summary(const std::vector<StatAnalysisPtr>& analyses);

// What that paragraph counts, for reports of results kept as their numbers.
struct FalseDiscoveryCounts {
  size_t adjusted = 0;     // results with a q-value
  size_t significant = 0;  // of them, p < 0.05
  size_t still = 0;        // of them, q < 0.05
  int tests = 0;           // how many tests the q-values were adjusted over
};
std::optional<std::string> false_discovery_summary(const FalseDiscoveryCounts& counts);

// True for a quick analysis that stays significant after the adjustment.
inline bool significant_after_adjustment(const StatAnalysis& a) { return a.q_value && *a.q_value < 0.05; }

// Projects saved before q-values existed: when a successful analysis lacks its q-value, the
// missing p-values come from running each test again on a copy (the analyses themselves,
// their texts and figures stay untouched) and the q-values are assigned.
void restore_q_values(const std::vector<StatAnalysisPtr>& quick);

}  // namespace morvane
