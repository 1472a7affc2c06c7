#pragma once
// One-way repeated-measures ANOVA: one within-subject factor, every subject measured once in
// every condition, no sphericity correction (as statsmodels' AnovaRM).

#include <vector>

namespace morvane {

struct WithinSubjectAnova {
  double f = 0;
  double df_conditions = 0;  // k - 1
  double df_error = 0;       // (n - 1)(k - 1)
  double p_value = 0;
};

// values[condition][subject], k >= 2 conditions of n >= 2 subjects each. The condition sum
// of squares n sum_j (mean_j - grand)^2 is tested against the residual sum of squares of the
// two-way layout without interaction, sum (x_ij - mean_j - mean_i + grand)^2, computed
// directly rather than by subtraction. No residual variation gives F = inf (or NaN when the
// conditions do not differ either). Throws std::invalid_argument for fewer than 2
// conditions or subjects, or conditions of unequal length.
WithinSubjectAnova within_subject_anova(const std::vector<std::vector<double>>& values);

}  // namespace morvane
