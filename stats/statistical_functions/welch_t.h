#pragma once
// Welch's two-sample t-test (unequal variances), two-sided, as scipy.stats.ttest_ind with
// equal_var=False.

#include <span>

namespace morvane {

struct WelchTTest {
  double se;  // sqrt(var a / n a + var b / n b)
  double t;   // (mean a - mean b) / se
  double df;  // Welch-Satterthwaite degrees of freedom
  double p;   // NaN when a sample has fewer than 2 values or neither varies
};

WelchTTest welch_t_test(std::span<const double> a, std::span<const double> b);

}  // namespace morvane
