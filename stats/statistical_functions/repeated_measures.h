#pragma once
// The repeated-measures ANOVA of one within-subject factor. Long form: a condition column and
// a value column, subjects paired by their order within each condition; only subjects
// measured in every condition take part. Wide form: one column per condition, rows with a
// missing cell dropped (see condition_samples.h).

#include <string>
#include <vector>

#include "data/column.h"
#include "stats/statistical_functions/k_group_result.h"

namespace morvane {

// The conditions are the condition values as texts. With three or more conditions Mauchly's
// test checks sphericity; where it rejects it (p < 0.05), or cannot be computed for fewer
// subjects than conditions, the degrees of freedom and p are those corrected by the
// Greenhouse-Geisser epsilon, as R's afex reports them, and decide the result. Group
// statistics rows in ascending order of the condition text, those of the condition column's
// chosen order of categories first; when significant, paired t-tests
// of every pair of conditions with Holm-adjusted p-values. Power: the one-way ANOVA F power of Cohen's f = sqrt(F df1 / df2) with the test's
// own degrees of freedom, over N = subjects x conditions values; the recommendation states
// the total N that reaches power 0.8.
// Fails with "Need at least 2 groups." and "Error in ANOVA: {reason}" (fewer than 2
// subjects, or no variation at all within subjects). Throws std::invalid_argument for a
// non-numeric value column and power::PowerSolveError for F = 0 (no size reaches power 0.8).
KGroupResult repeated_measures_anova(const Column& condition, const std::string& condition_name, const Column& value,
                                     const std::string& value_name);

// The wide form: the conditions are the columns, named by `names`. Fewer than 2 complete rows
// fail with a line naming the columns.
KGroupResult repeated_measures_anova(const std::vector<Column>& conditions, const std::vector<std::string>& names);

}  // namespace morvane
