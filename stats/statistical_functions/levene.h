#pragma once
// Levene's test of equal variances in the Brown-Forsythe form: a one-way ANOVA of the
// absolute deviations of each value from its group's median (scipy.stats.levene with
// center="median").

#include <vector>

namespace morvane {

struct LeveneTest {
  double statistic;  // W, NaN when no group varies or every value is its group's median
  double p;          // from F(k - 1, N - k); NaN when W is
};

LeveneTest levene_brown_forsythe(const std::vector<std::vector<double>>& groups);

}  // namespace morvane
