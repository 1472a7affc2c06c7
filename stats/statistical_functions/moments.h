#pragma once
// Moments of a sample: mean and variance, and the shape from the central moments (divisor
// n) as scipy.stats.skew and scipy.stats.kurtosis compute them with bias=True. Sums are taken
// in two passes (the mean, then the deviations from it), so there is no cancellation.

#include <span>

namespace morvane {

struct MeanVariance {
  double mean = 0;
  double variance = 0;  // divisor n - 1; NaN for fewer than 2 values
};

MeanVariance mean_and_variance(std::span<const double> values);

// g1 = m3 / m2^1.5. NaN for no values or when m2 is zero relative to the mean
// (m2 <= (1e-15 * mean)^2), where the moments are rounding noise.
double skewness(std::span<const double> values);

// g2 = m4 / m2^2 - 3 (excess kurtosis). NaN where skewness is.
double excess_kurtosis(std::span<const double> values);

}  // namespace morvane
