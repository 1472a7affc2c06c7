#pragma once
// The one-way ANOVA of an outcome across the categories of a grouping variable, with
// Levene's test (Brown-Forsythe) deciding between Bonferroni and Sidak pairwise comparisons,
// Cohen's f power analysis, and the group statistics rows in display order
// of the groups (ascending, a chosen order of categories first).

#include <string>

#include "data/column.h"
#include "stats/statistical_functions/k_group_result.h"

namespace morvane {

// Returned failures: "{outcome_name} must be a numeric variable.", "Need at least 2 groups.",
// "At least one group has insufficient sample size." (no group of more than one value),
// "No p-value. Analysis could not be performed."
KGroupResult anova_analysis(const Column& grouping, const std::string& grouping_name, const Column& outcome,
                            const std::string& outcome_name);

}  // namespace morvane
