#pragma once
// The Kruskal-Wallis H test of an outcome across the categories of a grouping variable, with
// Dunn's pairwise test (Bonferroni) when significant, per-group medians with bootstrap
// intervals, and a power analysis on the ANOVA F model.

#include <string>

#include "data/column.h"
#include "stats/statistical_functions/k_group_result.h"

namespace morvane {

// Returned failures: "{outcome_name} must be a numeric variable.", "Need at least 2 groups.",
// "At least one group has insufficient sample size." (no group of more than one value),
// "No p-value. Analysis could not be performed."
// No group statistics rows are returned.
KGroupResult kruskal_wallis_analysis_with_pairwise(const Column& grouping, const std::string& grouping_name,
                                                   const Column& outcome, const std::string& outcome_name);

}  // namespace morvane
