/*
 * Reduces the two samples to their pairwise differences and tests whether the mean difference is
 * zero, with one pass for the mean and a second for the squared deviations.
 */
#include "stats/statistical_functions/paired_t.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "stats/statistical_functions/distributions.h"

namespace morvane {

PairedT paired_t_test(std::span<const double> first, std::span<const double> second) {
  if (first.size() != second.size() || first.size() < 2)
    throw std::invalid_argument("paired_t_test: needs two samples of equal length, at least 2 pairs");
  const double n = static_cast<double>(first.size());
  double sum = 0;
  for (size_t i = 0; i < first.size(); ++i) sum += first[i] - second[i];
  const double mean = sum / n;
  double ss = 0;
  for (size_t i = 0; i < first.size(); ++i) {
    const double deviation = first[i] - second[i] - mean;
    ss += deviation * deviation;
  }
  PairedT out;
  out.df = n - 1;
  // Differences 1, 2, 3 have mean 2 and ss 2, so t = 2 / sqrt(2 / 2 / 3), about 3.46.
  out.t = mean / std::sqrt(ss / out.df / n);
  out.p_value = 2 * dist::t_sf(std::abs(out.t), out.df);
  return out;
}

}  // namespace morvane
