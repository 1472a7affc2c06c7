#pragma once
// Tests of two conditions measured on the same subjects. Long form: a condition column and a
// value column, subjects paired by their order within each condition (see
// condition_samples.h); the samples are named "{value name}-{condition}". Wide form: two
// condition columns, one row per subject, rows with a missing cell dropped; the samples are
// named by the columns' names. A wide design that is not two columns, or has fewer than 2
// complete rows, fails with a line naming the reason.
//
// `multiple_test`, when it holds a count m other than 0, replaces p by the Bonferroni
// adjusted min(1, m p) for the interpretation, the report and the significance, and notes
// the unadjusted p beside it. A negative count throws std::invalid_argument.

#include <optional>
#include <string>
#include <vector>

#include "data/column.h"
#include "stats/statistical_functions/test_result.h"

namespace morvane {

// The paired t-test with each sample's mean confidence interval, the mean difference (first -
// second) with its t interval, and a one-sample t power analysis of |mean difference| / SD of
// the differences. Fails with "At least one group has
// insufficient sample size." for fewer than 2 pairs and "No p-value. Analysis could not be
// performed." when p is undefined (all differences zero). Group statistics rows: the two
// samples, each with N = pairs. Throws std::invalid_argument for a condition column with
// fewer than two distinct values or a non-numeric value column.
TwoGroupResult paired_t_test_analysis_with_ci(const Column& condition, const std::string& condition_name,
                                              const Column& value, const std::string& value_name,
                                              std::optional<int> multiple_test = std::nullopt);
TwoGroupResult paired_t_test_analysis_with_ci(const std::vector<Column>& conditions,
                                              const std::vector<std::string>& names,
                                              std::optional<int> multiple_test = std::nullopt);

// The Wilcoxon signed-rank test with each sample's median, IQR and bootstrap interval and a
// two-sample t power analysis of the median difference. Fails with "At least one group has
// insufficient sample size." when fewer than 2 differences are non-zero; throws as the
// paired t-test does.
TestResult wilcoxon_analysis(const Column& condition, const std::string& condition_name, const Column& value,
                             const std::string& value_name, std::optional<int> multiple_test = std::nullopt);
TestResult wilcoxon_analysis(const std::vector<Column>& conditions, const std::vector<std::string>& names,
                             std::optional<int> multiple_test = std::nullopt);

}  // namespace morvane
