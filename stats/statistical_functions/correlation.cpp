/*
 * Computes correlation coefficients and their p-values from paired samples. pearson does the work:
 * it checks the lengths, sums the deviations from the means and passes r with n - 2 to
 * correlation_p_value; spearman replaces the values by ranks and calls it.
 */
#include "stats/statistical_functions/correlation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "stats/statistical_functions/distributions.h"
#include "stats/statistical_functions/moments.h"
#include "stats/statistical_functions/ranks.h"

namespace morvane {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

double correlation_p_value(double r, double df) {
  if (std::isnan(r) || df < 1) return kNaN;
  if (std::abs(r) >= 1) return 0;
  // The factored form of 1 - r^2 loses less precision when r is near 1 or -1. For r = 0.6 and df =
  // 16, t = 0.6 * sqrt(16 / 0.64) = 3.
  const double t = std::abs(r) * std::sqrt(df / ((1 - r) * (1 + r)));
  return 2 * dist::t_sf(t, df);
}

Correlation pearson(std::span<const double> x, std::span<const double> y) {
  if (x.size() != y.size())
    throw std::invalid_argument("A correlation needs samples of equal length, not " + std::to_string(x.size()) +
                                " and " + std::to_string(y.size()) + " values.");
  if (x.size() < 2)
    throw std::invalid_argument("A correlation needs at least 2 complete pairs, not " + std::to_string(x.size()) + ".");
  const double mx = mean_and_variance(x).mean, my = mean_and_variance(y).mean;
  double sxy = 0, sxx = 0, syy = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    sxy += (x[i] - mx) * (y[i] - my);
    sxx += (x[i] - mx) * (x[i] - mx);
    syy += (y[i] - my) * (y[i] - my);
  }
  if (sxx == 0 || syy == 0) return {kNaN, kNaN};
  // Rounding can carry the quotient just past 1, which would make the root in the p-value NaN.
  const double r = std::clamp(sxy / std::sqrt(sxx * syy), -1.0, 1.0);
  return {r, correlation_p_value(r, static_cast<double>(x.size()) - 2)};
}

Correlation spearman(std::span<const double> x, std::span<const double> y) {
  if (x.size() != y.size()) return pearson(x, y);  // throws the length message
  return pearson(average_ranks(x).ranks, average_ranks(y).ranks);
}

}  // namespace morvane
