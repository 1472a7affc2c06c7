#include "stats/statistical_functions/repeated_measures.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <vector>

#include "stats/statistical_functions/condition_samples.h"
#include "stats/statistical_functions/condition_statistics.h"
#include "stats/statistical_functions/p_value_text.h"
#include "stats/statistical_functions/pairwise_comparisons.h"
#include "stats/statistical_functions/power_block.h"
#include "stats/statistical_functions/text_format.h"
#include "stats/statistical_functions/within_subject_anova.h"

namespace morvane {

namespace {

std::string fixed2(double x) { return text::fixed(x, 2); }

// Rows in ascending order of the condition text.
GroupStatistics condition_statistics(const std::vector<std::string>& labels,
                                     const std::vector<std::vector<double>>& values) {
  std::vector<size_t> order(labels.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return labels[a] < labels[b]; });
  GroupStatistics rows;
  for (size_t j : order) rows.push_back(condition_row(Value{labels[j]}, values[j]));
  return rows;
}

// Tukey's HSD with the conditions taken as independent groups.
DataTable tukey_table(const std::vector<std::string>& labels, const std::vector<std::vector<double>>& values) {
  DataTable long_form;
  long_form.columns = {"condition", "value"};
  for (size_t j = 0; j < labels.size(); ++j)
    for (double v : values[j])
      long_form.add_row(Value{static_cast<int64_t>(long_form.row_count())}, {Value{labels[j]}, Value{v}});
  return run_pairwise_comparisons(long_form, "condition", "value", "tukey");
}

KGroupResult analyse(const SubjectsByCondition& subjects, const std::string& condition_name,
                     const std::string& value_name) {
  const size_t n = subjects.subject_count();
  const size_t k = n == 0 ? 0 : subjects.conditions.size();
  if (k < 2) return failure<KGroupResult>("Need at least 2 groups.");

  WithinSubjectAnova test;
  try {
    test = within_subject_anova(subjects.values);
  } catch (const std::invalid_argument& e) {
    return failure<KGroupResult>(std::string("Error in ANOVA: ") + e.what());
  }
  if (std::isnan(test.f))
    return failure<KGroupResult>("Error in ANOVA: the values do not vary within subjects, so F is undefined");

  std::vector<std::string> labels;
  for (const Value& c : subjects.conditions) labels.push_back(to_text(c));
  const GroupStatistics rows = condition_statistics(labels, subjects.values);

  // Cohen's f from the test's own degrees of freedom (F df1 / df2 estimates f^2).
  const double f = std::sqrt(test.f * test.df_conditions / test.df_error);
  PowerBlockOptions options;
  options.design = StudyDesign::repeated(static_cast<int>(k));
  options.empty_line_without_advice = false;
  const PowerAnalysis power = power_block(power::PowerModel::anova_f(static_cast<int>(k)), f,
                                          static_cast<double>(n * k), is_significant(test.p_value), options);

  std::vector<std::string> lines{
      "Repeated Measures ANOVA Results:",
      "F-statistic: " + fixed2(test.f),
      text::p_value_line(test.p_value),
      text::interpretation_line(test.p_value),
      "",
  };
  lines.insert(lines.end(), power.lines.begin(), power.lines.end());
  lines.insert(lines.end(), {"", "Group Statistics:"});
  for (std::string& line : condition_lines(rows)) lines.push_back(std::move(line));

  const std::vector<std::string> report{
      "A repeated measures ANOVA was conducted to compare the means of " + value_name + " across the levels of " +
          condition_name + ".",
      "The test yielded an F-statistic of " + fixed2(test.f) + ", with " + text::short_p_text(test.p_value) + ".",
      power.closing_sentence(),
  };

  KGroupResult result;
  result.success = true;
  result.result_text = text::text_from_lines(lines);
  result.report_text = text::join_lines(report);
  result.group_statistics = rows;
  result.decide(test.p_value);
  if (*result.significant) {
    result.pairwise_table = tukey_table(labels, subjects.values);
    result.pairwise_title = "Pairwise Comparisons (Tukey HSD correction for repeated measures):";
  }
  return result;
}

}  // namespace

KGroupResult repeated_measures_anova(const Column& condition, const std::string& condition_name, const Column& value,
                                     const std::string& value_name) {
  return analyse(complete_subjects(condition, value, value_name), condition_name, value_name);
}

KGroupResult repeated_measures_anova(const std::vector<Column>& conditions, const std::vector<std::string>& names) {
  const SubjectsByCondition subjects = subjects_of_columns(conditions, names);
  if (auto too_few = too_few_complete_rows(subjects, names)) return failure<KGroupResult>(*too_few);
  return analyse(subjects, wide_condition_phrase(names), "the measurements");
}

}  // namespace morvane
