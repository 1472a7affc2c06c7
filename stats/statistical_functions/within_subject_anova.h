#pragma once
// One-way repeated-measures ANOVA: one within-subject factor, every subject measured once in
// every condition (as statsmodels' AnovaRM), and the sphericity check that decides whether
// its degrees of freedom need correcting (as R's car and afex).

#include <optional>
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

// Sphericity of k >= 3 conditions: whether the differences between conditions all have the
// same variance. From S, the covariance (divisor n - 1) of the k - 1 orthonormal (Helmert)
// contrasts of the n subjects' values:
// - Greenhouse-Geisser epsilon (tr S)^2 / ((k - 1) tr S^2), in [1 / (k - 1), 1];
// - Huynh-Feldt epsilon (n (k - 1) e_GG - 2) / ((k - 1)(n - 1 - (k - 1) e_GG)), as car reports
//   it (it may exceed 1);
// - Mauchly's W = det S / (tr S / (k - 1))^(k - 1), its p from the chi-squared approximation
//   with the second-order term of R's mauchly.test. Absent when S is singular, which it is
//   whenever n - 1 < k - 1 (fewer subjects than conditions).
// Throws std::invalid_argument for fewer than 3 conditions, fewer than 2 subjects or
// conditions of unequal length.
struct Sphericity {
  std::optional<double> mauchly_w, mauchly_p;
  double greenhouse_geisser = 1, huynh_feldt = 1;
};

Sphericity sphericity(const std::vector<std::vector<double>>& values);

}  // namespace morvane
