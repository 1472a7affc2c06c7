#pragma once
// Analyses of one continuous outcome by linear models with categorical factors: the ANCOVA
// (a group and a covariate), the two-way ANOVA (two factors and their interaction) and the
// multi-factor ANOVA offered as "MANOVA" (any number of factors with every interaction).
// Each fits by ordinary least squares and reads a type II ANOVA table.

#include <string>
#include <vector>

#include "data/column.h"
#include "stats/statistical_functions/factorial_result.h"

namespace morvane {

// outcome ~ C(group) + covariate, with the homogeneity of slopes (the group by covariate
// interaction), Shapiro-Wilk on the residuals, Levene on the groups, a power analysis at
// Cohen's f = sqrt(F df_group / df_residual), group statistics rows in the groups'
// display order (ascending, a chosen order of categories first)
// and, when the group effect is significant, Bonferroni-adjusted comparisons of the adjusted
// means. Fails with "Need at least 2 groups."; throws std::invalid_argument for a
// non-numeric outcome or covariate or colliding names.
FactorialResult ancova_analysis(const Column& group, const std::string& group_name, const Column& outcome,
                                const std::string& outcome_name, const Column& covariate,
                                const std::string& covariate_name);

// outcome ~ C(A) + C(B) + C(A):C(B). Fails, naming the factors, when each combination of
// their levels holds a single value: no degrees of freedom remain for the error. Throws std::invalid_argument for a non-numeric
// outcome, a factor with a single level or factor names that collide after cleaning.
FactorialResult two_way_anova_analysis(const Column& factor_a, const std::string& name_a, const Column& factor_b,
                                       const std::string& name_b, const Column& outcome,
                                       const std::string& outcome_name);

// outcome ~ F1 + F2 + ... + every interaction. Throws as the two-way ANOVA does.
FactorialResult manova_analysis(const std::vector<Column>& factors, const std::vector<std::string>& factor_names,
                                const Column& outcome, const std::string& outcome_name);

}  // namespace morvane
