#pragma once
// The bootstrap distribution of the median, computed exactly instead of by drawing resamples.
//
// Method. A resample draws n positions of the sorted sample x(1) <= ... <= x(n) uniformly with
// replacement. Let N_j be the number of draws at positions <= j, Binomial(n, j / n). The
// resample's m-th order statistic lies at position L with P(L <= j) = P(N_j >= m), the
// regularized incomplete beta function I_{j/n}(m, n - m + 1). For odd n the median is x(L) with
// m = (n + 1) / 2. For even n it is (x(L) + x(U)) / 2, L and U the positions of the order
// statistics m = n / 2 and m + 1; given N_j = m exactly, the draws above j are uniform on
// positions j + 1..n, so for j < k
//   P(L = j, U = k) = P(N_j = m) (1 - ((j - 1) / j)^m) (a_k - a_{k+1}),
//   a_k = ((n - k + 1) / (n - j))^m,
// and P(L = U = j) = P(L = j) - P(N_j = m) (1 - ((j - 1) / j)^m).
// Positions farther than 5 sqrt(n) from the middle carry less than 2 exp(-50) of the mass
// (Hoeffding) and are left out, as are the pairs with a_k below 1e-17; U - L is nearly
// geometric with ratio 1/e, so a position has a few dozen partners. The cost is O(sqrt(n))
// probability evaluations (and the pairs' sort for even n) after the sample's sort, however
// many resamples the interval stands for: it is what infinitely many resamples converge to,
// and it is the same on every run. For large samples the cumulative probabilities come from
// Simpson's rule on the beta density of the order statistic; small ones use Boost's
// incomplete beta function directly.
//
// The percentile interval reads the distribution's quantiles: the q-quantile is the least
// median value v with P(median <= v) >= q; where P(median <= v) equals q up to rounding, the
// draws would land on both sides of v, and the quantile is the mean of v and the next value.

#include <span>
#include <utility>
#include <vector>

namespace morvane {

struct MedianMass {
  double value;        // a value the resample median can take
  double probability;  // its probability under resampling
};

// The distribution of the resample median of a sample sorted ascending (non-empty), by
// ascending value, equal values merged.
std::vector<MedianMass> bootstrap_median_distribution(std::span<const double> sorted);

// The q-quantile (0 < q < 1) of a distribution as returned above.
double bootstrap_quantile(std::span<const MedianMass> distribution, double q);

// The percentile interval of the bootstrap distribution of the median at `level` (0.95 gives
// its 2.5th and 97.5th percentiles).
std::pair<double, double> bootstrap_median_interval(std::span<const double> sorted, double level);

}  // namespace morvane
