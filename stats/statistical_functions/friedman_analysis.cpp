/*
 * Runs the Friedman test on subjects measured under several conditions and writes its texts,
 * tables and numbers. Both public forms, long and wide, first bring their input to one
 * SubjectsByCondition, put the conditions in display order and hand it to analyse, so everything
 * after that point is shared. The order set there carries through to the statistics rows and the
 * pairs compared. Input that cannot be tested comes back from analyse as a failed result with a
 * reason.
 */
#include "stats/statistical_functions/friedman_analysis.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "stats/statistical_functions/category_codes.h"
#include "stats/statistical_functions/condition_samples.h"
#include "stats/statistical_functions/condition_statistics.h"
#include "stats/statistical_functions/friedman.h"
#include "stats/statistical_functions/rank_effect_sizes.h"
#include "stats/statistical_functions/p_adjust.h"
#include "stats/statistical_functions/p_value_text.h"
#include "stats/statistical_functions/text_format.h"
#include "stats/statistical_functions/wilcoxon.h"

namespace morvane {

namespace {

// The subjects with the conditions in display order: ascending by their values, those of
// `chosen` (the condition column's chosen order of categories) first.
SubjectsByCondition sorted_conditions(SubjectsByCondition subjects, const std::vector<std::string>& chosen) {
  // The order is worked out before either vector is moved from, and the same one is applied to
  // both, so that values[j] still belongs to conditions[j].
  const std::vector<size_t> order = display_order(subjects.conditions, chosen);
  return {permuted(std::move(subjects.conditions), order), permuted(std::move(subjects.values), order)};
}

// Wilcoxon signed-rank tests of every pair (i, j), i < j, Holm-adjusted together.
DataTable wilcoxon_pairs(const SubjectsByCondition& subjects) {
  // `pairs` and `raw` grow together, so entry r of each describes the same comparison: three
  // conditions give (0, 1), (0, 2), (1, 2).
  const size_t k = subjects.conditions.size();
  std::vector<std::pair<size_t, size_t>> pairs;
  std::vector<double> raw;
  for (size_t i = 0; i < k; ++i) {
    for (size_t j = i + 1; j < k; ++j) {
      pairs.emplace_back(i, j);
      // The signed-rank test is a paired one: it relies on position s holding the same subject in
      // both conditions.
      raw.push_back(wilcoxon_signed_rank(subjects.values[i], subjects.values[j]).p_value);
    }
  }
  // Adjusting needs the whole family of p-values at once, so it waits until all pairs are tested.
  // Holm's method turns 0.01, 0.04, 0.03 into 0.03, 0.06, 0.06: the smallest is multiplied by 3,
  // the next by 2, and the last may not fall below the one before it.
  const std::vector<double> adjusted = adjust_p_values(raw, PAdjustMethod::Holm);
  // A p-value that is NaN is shown as a missing cell instead of a number.
  const auto cell = [](double p) { return std::isnan(p) ? Value{Missing{}} : Value{p}; };
  DataTable table;
  table.columns = {"Group1", "Group2", "Raw P", "P-Value"};
  for (size_t r = 0; r < pairs.size(); ++r)
    table.add_row(Value{static_cast<int64_t>(r)}, {subjects.conditions[pairs[r].first],
                                                   subjects.conditions[pairs[r].second], cell(raw[r]),
                                                   cell(adjusted[r])});
  return table;
}

KGroupResult analyse(const SubjectsByCondition& subjects, const std::string& condition_name,
                     const std::string& value_name) {
  // Exactly two conditions pass this check; friedman_test then rejects them, as it needs three,
  // and the catch below reports that.
  if (subjects.conditions.size() < 2) return failure<KGroupResult>("Need at least two conditions for Friedman test.");

  Friedman test;
  try {
    // An exception for unsuitable data becomes a failed result, so the caller gets a message to
    // show.
    test = friedman_test(subjects.values);
  } catch (const std::invalid_argument& e) {
    return failure<KGroupResult>(std::string("Friedman test failed: ") + e.what());
  }
  // NaN means that no subject varies across the conditions. It has to stop here, before the effect
  // size and the texts are made from it.
  if (std::isnan(test.statistic))
    return failure<KGroupResult>("Friedman test failed: every subject has the same value in all conditions");

  GroupStatistics rows;
  for (size_t j = 0; j < subjects.conditions.size(); ++j)
    rows.push_back(condition_row(subjects.conditions[j], subjects.values[j]));

  const std::string statistic = text::fixed(test.statistic, 2);
  const double n = static_cast<double>(subjects.subject_count()), k = static_cast<double>(subjects.conditions.size());
  // Kendall's W scales the statistic by its maximum n (k - 1) to lie between 0 and 1: a chi-square
  // of 12 from 10 subjects and 3 conditions gives 12 / 20 = 0.6.
  const double w = kendalls_w(test.statistic, n, k);
  const std::string agreement = text::effect_size(w) + " (" + correlation_size_word(w) + ")";
  std::vector<std::string> lines{
      "Friedman Test Results:",
      "Chi-square statistic: " + statistic,
      text::p_value_line(test.p_value),
      text::interpretation_line(test.p_value),
      "Effect Size: " + agreement + " (Kendall's W)",
      "",
      "Group Statistics:",
  };
  // Reads `rows` while it is still filled; it is moved into the result further down.
  for (std::string& line : condition_lines(rows)) lines.push_back(std::move(line));

  const bool significant = is_significant(test.p_value);
  const std::vector<std::string> report{
      "A Friedman test was conducted to evaluate differences in " + value_name + " across levels of " +
          condition_name + ".",
      "The test produced a chi-square statistic of " + statistic + " with " + text::short_p_text(test.p_value) + ".",
      std::string("This suggests ") + (significant ? "a significant" : "no significant") +
          " difference among the conditions.",
      "Kendall's W was " + agreement + ".",
  };

  KGroupResult result;
  result.success = true;
  result.result_text = text::text_from_lines(lines);
  result.report_text = text::join_lines(report);
  result.group_statistics = std::move(rows);
  result.decide(test.p_value);
  result.numbers.set_statistic("chi2", test.statistic, {k - 1});
  result.numbers.set_effect("Kendall's W", w);
  result.numbers.n = static_cast<long long>(n);
  // Pairs are compared only after a significant overall test; otherwise no table or title is set
  // here.
  if (significant) {
    result.pairwise_table = wilcoxon_pairs(subjects);
    result.pairwise_title = "Pairwise Comparisons (Wilcoxon signed-rank, Holm-Bonferroni correction):";
  }
  return result;
}

}  // namespace

KGroupResult friedman_test_analysis(const Column& condition, const std::string& condition_name, const Column& value,
                                    const std::string& value_name) {
  // Subjects are completed first and the conditions ordered afterwards, which reorders whole
  // conditions and leaves the pairing of subjects within them intact.
  return analyse(sorted_conditions(complete_subjects(condition, value, value_name), condition.category_order()),
                 condition_name, value_name);
}

KGroupResult friedman_test_analysis(const std::vector<Column>& conditions, const std::vector<std::string>& names) {
  const SubjectsByCondition subjects = subjects_of_columns(conditions, names);
  // Returns early with the reason when too few rows are complete, before any ordering or testing.
  if (auto too_few = too_few_complete_rows(subjects, names)) return failure<KGroupResult>(*too_few);
  // Separate columns carry no chosen order of categories, so the empty list leaves the conditions
  // in plain ascending order.
  return analyse(sorted_conditions(subjects, {}), wide_condition_phrase(names), "the measurements");
}

}  // namespace morvane
