/*
 * Chooses a bin width from the spread of the pooled values, turns it into a whole number of bins,
 * and derives the final size from that number so that the bins fill the range.
 */
#include "plots/dist_bins.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "plots/quantile.h"

namespace morvane {

namespace {

double population_sd(const std::vector<double>& v) {
  double mean = 0;
  for (double x : v) mean += x;
  mean /= static_cast<double>(v.size());
  double squares = 0;
  for (double x : v) squares += (x - mean) * (x - mean);
  return std::sqrt(squares / static_cast<double>(v.size()));
}

}  // namespace

int distribution_bin_count(const std::vector<double>& pool) {
  if (pool.empty()) throw std::invalid_argument("a histogram needs at least one value");
  const size_t n = pool.size();
  if (n <= 1) return 1;
  std::vector<double> sorted = pool;
  std::sort(sorted.begin(), sorted.end());
  const double iqr = quantile_sorted(sorted, 0.75) - quantile_sorted(sorted, 0.25);
  const double spread = iqr > 0 ? iqr : population_sd(pool);
  const double width = 2 * spread / std::cbrt(static_cast<double>(n));
  const double range = sorted.back() - sorted.front();
  // Eight values with IQR 4 and range 7 give width 2 * 4 / 2 = 4 and ceil(7 / 4) = 2 bins, so the
  // size becomes 3.5.
  if (width > 0) return static_cast<int>(std::clamp(std::ceil(range / width), 1.0, double{MAX_DISTRIBUTION_BINS}));
  // Reached when IQR and SD are both zero, as for several values of 5.
  return static_cast<int>(std::sqrt(static_cast<double>(n)));
}

double distribution_bin_size(const std::vector<double>& pool) {
  const int bins = distribution_bin_count(pool);
  const auto [lo, hi] = std::minmax_element(pool.begin(), pool.end());
  const double size = (*hi - *lo) / bins;
  return size > 0 ? size : 1.0;
}

}  // namespace morvane
