#pragma once
// The paired t-test, two-sided.

#include <span>

namespace morvane {

struct PairedT {
  double t = 0;
  double df = 0;  // pairs - 1
  double p_value = 0;
};

// t = mean(d) / (SD(d) / sqrt(n)) of the differences d = first - second, n - 1 degrees of
// freedom, p = 2 P(T > |t|), as scipy.stats.ttest_rel: differences that are all equal give
// t = +-inf and p = 0 (all zero: t and p NaN). The samples must have equal lengths of at
// least 2 (throws std::invalid_argument otherwise).
PairedT paired_t_test(std::span<const double> first, std::span<const double> second);

}  // namespace morvane
