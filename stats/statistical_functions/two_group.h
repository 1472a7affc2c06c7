#pragma once
// Tests comparing an outcome between the two groups of a binary grouping variable.

#include <string>
#include <vector>

#include "data/column.h"
#include "stats/statistical_functions/test_result.h"

namespace morvane {

// The outcome values of the two groups. The labels are the grouping column's distinct
// present values in order of first appearance, or the first of its chosen order of
// categories first when it has one; rows pair with the outcome by row label, and
// rows whose grouping or outcome value is missing are left out.
struct TwoGroups {
  Value label1, label2;
  std::vector<double> group1, group2;
};

// Throws std::invalid_argument "{grouping name} must be a binary variable with exactly 2
// unique values." when the grouping column's present values are not exactly two distinct
// ones, and "{outcome name} must be a numeric variable." for a non-numeric outcome.
TwoGroups prepare_two_groups(const Column& grouping, const std::string& grouping_name, const Column& outcome,
                             const std::string& outcome_name);

// Welch's t-test with the groups' mean confidence intervals and a power analysis of
// Cohen's d with the pooled SD. Fails with "At least one group has insufficient sample
// size." when a group has fewer than 2 values and "No p-value. Analysis could not be
// performed." when p is undefined. Group statistics rows: group 1, then group 2.
TwoGroupResult t_test_analysis_with_ci(const Column& grouping, const std::string& grouping_name,
                                       const Column& outcome, const std::string& outcome_name);

// The Mann-Whitney U test with the groups' medians, IQRs and bootstrap intervals and a
// power analysis of the median difference. Fails as the t-test does.
TestResult mann_whitney_analysis(const Column& grouping, const std::string& grouping_name, const Column& outcome,
                                 const std::string& outcome_name);

}  // namespace morvane
