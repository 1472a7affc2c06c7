#pragma once
// The Friedman test of repeated measurements in long form: a condition column and a value
// column, subjects paired by their order within each condition; only subjects measured in
// every condition take part (see condition_samples.h).

#include <string>
#include <vector>

#include "data/column.h"
#include "stats/statistical_functions/k_group_result.h"

namespace morvane {

// The conditions in ascending order of their values (which keep their type), those of the
// condition column's chosen order of categories first. Group
// statistics rows in that order; when significant, the Wilcoxon signed-rank test of every
// pair of conditions with Holm-adjusted p-values (a pair whose test cannot be computed, all
// differences zero, has no p-value). No power analysis.
// Fails with "Need at least two conditions for Friedman test." and "Friedman test failed:
// {reason}" (two conditions, no complete subject, no variation within any subject). Throws
// std::invalid_argument for a non-numeric value column.
KGroupResult friedman_test_analysis(const Column& condition, const std::string& condition_name, const Column& value,
                                    const std::string& value_name);

// The wide form: one column per condition, named by `names`, rows with a missing cell dropped
// (see condition_samples.h). Fewer than 2 complete rows fail with a line naming the columns.
KGroupResult friedman_test_analysis(const std::vector<Column>& conditions, const std::vector<std::string>& names);

}  // namespace morvane
