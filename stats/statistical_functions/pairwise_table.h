#pragma once
// The pairwise table of the one-way ANOVA and the Kruskal-Wallis test: one row per unordered
// pair of groups in the groups' order, with an adjusted p-value, a difference of centres and
// a normal interval from the standard error of that difference.

#include <string>
#include <vector>

#include "data/data_table.h"
#include "stats/statistical_functions/k_groups.h"

namespace morvane {

// Rows (i, j), i < j, of `groups` (in display order): "Group1", "Group2", "P-Value"
// (adjusted_p in pair order, NaN for none), `difference_column` = centre i - centre j,
// "Std Err" = sqrt(SE i^2 + SE j^2), "Lower CI" / "Upper CI" = difference -+ 1.96 Std Err.
// Std Err and the bounds are rounded to 3 decimals; a group of fewer than 2 values has no SE;
// every cell that cannot be computed holds "-".
DataTable pairwise_table(const Groups& groups, const std::vector<double>& adjusted_p, const std::vector<double>& centres,
                         const std::string& difference_column);

// Every pair (i, j), i < j, of `groups` in table order.
std::vector<std::pair<size_t, size_t>> group_pairs(size_t groups);

}  // namespace morvane
