#pragma once
// The classic one-way analysis of variance (equal variances): F = between-group mean square /
// within-group mean square, as scipy.stats.f_oneway.

#include <vector>

namespace morvane {

struct OneWayAnova {
  double f;  // NaN when a group is empty, no degrees of freedom remain, or nothing varies
  double p;  // from F(k - 1, N - k); 0 for an infinite F (no variation within groups)
  double df_between, df_within;
};

OneWayAnova one_way_anova(const std::vector<std::vector<double>>& groups);

}  // namespace morvane
