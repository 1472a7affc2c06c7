/*
 * Computes the classic and Welch's one-way F test from groups of raw values. Both start from a
 * result whose F and p are NaN and return it early when the groups do not allow the test, so a
 * caller has to check for NaN.
 */
#include "stats/statistical_functions/one_way_anova.h"

#include <cmath>
#include <limits>
#include <numeric>

#include "stats/statistical_functions/distributions.h"
#include "stats/statistical_functions/moments.h"

namespace morvane {

OneWayAnova one_way_anova(const std::vector<std::vector<double>>& groups) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  double n = 0, total = 0;
  bool empty_group = false;
  for (const auto& g : groups) {
    n += static_cast<double>(g.size());
    total += std::accumulate(g.begin(), g.end(), 0.0);
    empty_group = empty_group || g.empty();
  }
  const double k = static_cast<double>(groups.size());
  OneWayAnova out{kNaN, kNaN, k - 1, n - k};
  if (empty_group || k < 2 || out.df_within < 1) return out;

  const double grand_mean = total / n;
  double between = 0, within = 0;
  // Groups {1, 2, 3} and {2, 3, 4} have the grand mean 2.5, between = 1.5 and within = 4, so F =
  // (1.5 / 1) / (4 / 4) = 1.5.
  for (const auto& g : groups) {
    const double m = mean_and_variance(g).mean;
    between += static_cast<double>(g.size()) * (m - grand_mean) * (m - grand_mean);
    for (double x : g) within += (x - m) * (x - m);
  }
  out.f = (between / out.df_between) / (within / out.df_within);  // inf or NaN when within is 0
  // An infinite F gets its p here and does not reach f_sf.
  out.p = std::isinf(out.f) ? 0.0 : dist::f_sf(out.f, out.df_between, out.df_within);
  return out;
}

OneWayAnova welch_anova(const std::vector<std::vector<double>>& groups) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  const double k = static_cast<double>(groups.size());
  OneWayAnova out{kNaN, kNaN, k - 1, kNaN};
  if (k < 2) return out;
  std::vector<double> weights, means;
  for (const auto& g : groups) {
    if (g.size() < 2) return out;
    const MeanVariance m = mean_and_variance(g);
    // Written as a negation so that a NaN variance is refused too; a zero one would make the
    // weight infinite.
    if (!(m.variance > 0)) return out;
    weights.push_back(static_cast<double>(g.size()) / m.variance);
    means.push_back(m.mean);
  }
  const double total_weight = std::accumulate(weights.begin(), weights.end(), 0.0);
  double weighted_mean = 0;
  for (size_t i = 0; i < weights.size(); ++i) weighted_mean += weights[i] * means[i] / total_weight;
  double spread = 0, lambda = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    spread += weights[i] * (means[i] - weighted_mean) * (means[i] - weighted_mean);
    const double share = 1 - weights[i] / total_weight;
    lambda += share * share / static_cast<double>(groups[i].size() - 1);
  }
  // Two groups of 5 with equal variances give lambda = 2 * 0.25 / 4 = 0.125 and 3 / 0.375 = 8
  // degrees of freedom, the same as N - k. With k = 2 the divisor of F is 1.
  out.df_within = (k * k - 1) / (3 * lambda);
  out.f = (spread / (k - 1)) / (1 + 2 * (k - 2) * lambda / (k * k - 1));
  out.p = dist::f_sf(out.f, out.df_between, out.df_within);
  return out;
}

}  // namespace morvane
