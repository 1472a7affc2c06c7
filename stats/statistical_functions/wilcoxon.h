#pragma once
// The Wilcoxon signed-rank test of paired samples, two-sided.

#include <cstdint>
#include <span>

namespace morvane {

struct SignedRank {
  double w = 0;           // the smaller of the two signed-rank sums
  double rank_sum_positive = 0;  // of the positive differences first - second
  double rank_sum_negative = 0;
  double p_value = 0;     // two-sided
  int64_t nonzero = 0;    // differences left after dropping the zeros
  bool exact = false;     // from the exact null distribution
};

// As scipy.stats.wilcoxon(first, second) with its defaults: differences d = first - second,
// zeros dropped before ranking ("wilcox"), average ranks of |d| for ties, no continuity
// correction. The p-value is exact when there are at most 50 differences and none is zero,
// from the null distribution of the positive rank sum at the (truncated) sum of the positive
// ranks; otherwise it is the normal approximation with the tie correction of the variance.
// The samples must have equal lengths; when every difference is zero (or there are none) W
// and p are NaN.
SignedRank wilcoxon_signed_rank(std::span<const double> first, std::span<const double> second);

// P(T+ <= t) for n untied, non-zero differences: the number of subsets of {1, ..., n} with
// sum at most t over 2^n, counted exactly in 64-bit integers (n <= 62).
double signed_rank_cdf(int64_t t, int64_t n);

}  // namespace morvane
