#pragma once
// Welch's two-sample t-test (unequal variances), two-sided.

#include <span>

namespace morvane {

struct WelchT {
  double t = 0;
  double df = 0;  // Welch-Satterthwaite degrees of freedom
  double p_value = 0;
};

// t = (mean1 - mean2) / sqrt(s1^2/n1 + s2^2/n2), p = 2 P(T_df > |t|), as
// scipy.stats.ttest_ind(equal_var=False): when both variances are 0 the degrees of freedom
// are taken as 1, so different constants give t = +-inf and p = 0, equal ones t and p NaN.
// Each sample needs at least 2 values (throws std::invalid_argument otherwise).
WelchT welch_t_test(std::span<const double> first, std::span<const double> second);

}  // namespace morvane
