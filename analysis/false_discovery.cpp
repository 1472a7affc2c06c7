/*
 * Adjusts the p-values of the quick analyses together and words what the adjustment changes.
 * assign_q_values collects the usable p-values and writes q-values back through set_q_value; the
 * lines, counts and verdict texts then only read those stored fields. They must therefore be
 * called after the assignment, or after restore_q_values, which fills in missing p-values first
 * and then assigns all q-values anew.
 */
#include "analysis/false_discovery.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "stats/statistical_functions/p_adjust.h"
#include "stats/statistical_functions/p_value_text.h"
#include "stats/statistical_functions/text_format.h"

namespace morvane {
namespace {

// A NaN p-value is left out, so it neither enters the ranking nor raises the number of tests.
bool adjustable(const StatAnalysis& a) { return a.success && a.p_value && !std::isnan(*a.p_value); }

// q-values are shown like p-values: three decimals, or "< 0.001".
std::string q_text(double q) { return q < 0.001 ? "q < 0.001" : fmt::format("q = {:.3f}", q); }

}  // namespace

// The lists tested, p and q run in parallel, so entry i means the same analysis in each. For
// p-values 0.01, 0.04 and 0.03 the q-values are 0.03, 0.04 and 0.04: the middle rank gives 0.03 *
// 3 / 2 = 0.045, lowered to the 0.04 of the rank above it.
void assign_q_values(const std::vector<StatAnalysisPtr>& quick) {
  std::vector<StatAnalysis*> tested;
  std::vector<double> p;
  for (const auto& a : quick) {
    // Old values are cleared before the check, so an analysis that no longer qualifies does not
    // keep a stale q-value.
    a->q_value.reset();
    a->q_tests.reset();
    if (!adjustable(*a)) continue;
    tested.push_back(a.get());
    p.push_back(*a->p_value);
  }
  const std::vector<double> q = adjust_p_values(p, PAdjustMethod::FdrBh);
  for (size_t i = 0; i < tested.size(); ++i) set_q_value(*tested[i], q[i], static_cast<int>(tested.size()));
}

void set_q_value(StatAnalysis& a, double q, int tests) {
  a.q_value = q;
  a.q_tests = tests;
}

std::optional<std::string> q_value_line(const StatAnalysis& a) {
  if (!a.q_value) return std::nullopt;
  // The adjusted verdict is asked first; the raw significance only separates a lost finding from
  // one that never was significant.
  const char* verdict = significant_after_adjustment(a)    ? "still significant"
                        : a.sig_p.value_or(false) ? "likely a chance finding among many tests"
                                                  : "not significant";
  return fmt::format("Adjusted for {} tests (false discovery rate): {}, {}", a.q_tests.value_or(1), q_text(*a.q_value),
                     verdict);
}

FalseDiscoveryCounts false_discovery_counts(const std::vector<StatAnalysisPtr>& analyses) {
  FalseDiscoveryCounts counts;
  for (const auto& a : analyses) {
    if (!a->q_value) continue;
    ++counts.adjusted;
    // Adds 0 or 1; an analysis without a raw verdict counts as not significant.
    counts.significant += a->sig_p.value_or(false);
    counts.still += significant_after_adjustment(*a);
    counts.tests = std::max(counts.tests, a->q_tests.value_or(0));
  }
  return counts;
}

FalseDiscoveryCounts false_discovery_counts(const QuickResults& results) {
  // A result's analysis, built again, has a q-value exactly when the result has one, its own
  // significance, and the store's count of tests (QuickResults::analysis).
  FalseDiscoveryCounts counts;
  for (size_t k = 0; k < results.size(); ++k) {
    const QuickResult& r = results[k];
    // In the compact results NaN marks a missing q-value, where a full analysis has an empty
    // optional.
    if (std::isnan(r.q_value)) continue;
    ++counts.adjusted;
    counts.significant += r.sig_p.value_or(false);
    counts.still += r.q_value < 0.05;
  }
  if (counts.adjusted > 0) counts.tests = results.q_tests();
  return counts;
}

std::optional<std::string> false_discovery_summary(const FalseDiscoveryCounts& counts) {
  if (counts.adjusted == 0) return std::nullopt;
  return fmt::format(
      "The quick statistics ran {} tests, one for every usable pair of variables. When so many tests are run, some "
      "results look significant by chance alone, so every p-value was adjusted for the false discovery rate "
      "(Benjamini-Hochberg). Of the {} results in this report, {} are significant at p < 0.05 and {} stay significant "
      "after the adjustment.",
      counts.tests, counts.adjusted, counts.significant, counts.still);
}

std::optional<std::string> false_discovery_summary(const std::vector<StatAnalysisPtr>& analyses) {
  return false_discovery_summary(false_discovery_counts(analyses));
}

std::optional<std::string> adjusted_verdict(double p, double q, int tests) {
  // The negated comparison also catches a NaN p-value, which gives no verdict.
  if (!(p < 0.05) || q < 0.05) return std::nullopt;
  return fmt::format("Significant before adjustment ({}); not significant after adjusting for {} tests, q = {}",
                     text::short_p_text(p), tests, text::fixed(q, q < 0.1 ? 3 : 2));
}

VerdictTexts texts_with_verdict(const StatAnalysis& a) {
  VerdictTexts out{a.result_text, a.report_text.value_or("")};
  if (!a.success || !a.p_value || !a.q_value) return out;
  const auto verdict = adjusted_verdict(*a.p_value, *a.q_value, a.q_tests.value_or(1));
  if (!verdict) return out;

  // The interpretation line says the adjusted verdict; a text without one gets it at the end.
  const std::string raw = "Interpretation: Significant\n";
  // The search text includes the line break, so only a line that ends right after "Significant" is
  // replaced, and the break is put back with the new line.
  const size_t at = out.result_text.find(raw);
  const std::string line = "Interpretation: " + *verdict + "\n";
  if (at == std::string::npos) out.result_text += line;
  else out.result_text.replace(at, raw.size(), line);

  if (!out.report_text.empty() && out.report_text.back() != '\n') out.report_text += '\n';
  out.report_text += *verdict + ".";
  return out;
}

void restore_q_values(const std::vector<StatAnalysisPtr>& quick) {
  // One missing q-value is enough to redo them all, since each depends on the full set of
  // p-values.
  if (std::none_of(quick.begin(), quick.end(), [](const auto& a) { return a->success && !a->q_value; })) return;
  for (const auto& a : quick) {
    if (!a->success || a->p_value) continue;
    StatAnalysis again(a->statvars);
    again.compile(600, 0.6);
    // The p-value is taken only when the new run chose the same test; one from another test would
    // not belong to the stored texts.
    if (again.success && again.test == a->test) a->p_value = again.p_value;
  }
  assign_q_values(quick);
}

}  // namespace morvane
