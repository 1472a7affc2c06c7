#pragma once
// One-way analyses of variance: the classic F (equal variances) = between-group mean square /
// within-group mean square, as scipy.stats.f_oneway; and Welch's F, which lets every group
// keep its own variance, as R's oneway.test(var.equal = FALSE).

#include <vector>

namespace morvane {

struct OneWayAnova {
  double f;  // NaN when a group is empty, no degrees of freedom remain, or nothing varies
  double p;  // from F(k - 1, N - k); 0 for an infinite F (no variation within groups)
  double df_between, df_within;
};

OneWayAnova one_way_anova(const std::vector<std::vector<double>>& groups);

// Welch (1951): weights w_i = n_i / s_i^2, the weighted grand mean m_w, A = sum w_i (m_i -
// m_w)^2 / (k - 1), L = sum (1 - w_i / sum w)^2 / (n_i - 1); F = A / (1 + 2 (k - 2) L / (k^2 -
// 1)) on k - 1 and (k^2 - 1) / (3 L) degrees of freedom, the second one fractional. F and p
// are NaN for fewer than 2 groups or a group of fewer than 2 values or without spread.
OneWayAnova welch_anova(const std::vector<std::vector<double>>& groups);

}  // namespace morvane
