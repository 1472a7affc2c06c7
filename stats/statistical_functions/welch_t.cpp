/*
 * Compares two sample means without assuming equal variances, reducing each sample to its size,
 * mean and variance and forming t, its degrees of freedom and p from those.
 */
#include "stats/statistical_functions/welch_t.h"

#include <cmath>
#include <limits>
#include <numeric>

#include "stats/statistical_functions/distributions.h"

namespace morvane {

namespace {

struct Moments {
  double n, mean, variance;  // variance with divisor n - 1
};

// Needs at least 2 values, as the divisor n - 1 would otherwise be 0; welch_t_test checks the
// sizes before calling.
Moments moments(std::span<const double> x) {
  const double n = static_cast<double>(x.size());
  const double mean = std::accumulate(x.begin(), x.end(), 0.0) / n;
  double squares = 0;
  for (double v : x) squares += (v - mean) * (v - mean);
  return {n, mean, squares / (n - 1)};
}

}  // namespace

WelchTTest welch_t_test(std::span<const double> a, std::span<const double> b) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  if (a.size() < 2 || b.size() < 2) return {kNaN, kNaN, kNaN, kNaN};
  const Moments ma = moments(a), mb = moments(b);
  const double va = ma.variance / ma.n, vb = mb.variance / mb.n;
  const double se = std::sqrt(va + vb);
  const double t = (ma.mean - mb.mean) / se;
  // Two samples of 5 with equal variances give 4 v^2 / (v^2 / 2) = 8, the pooled test's 5 + 5 - 2.
  const double df = (va + vb) * (va + vb) / (va * va / (ma.n - 1) + vb * vb / (mb.n - 1));
  return {se, t, df, 2 * dist::t_sf(std::abs(t), df)};
}

}  // namespace morvane
