/*
 * Computes the mean, variance, skewness and excess kurtosis of a sample. The two shape measures
 * share one helper that gathers the central moments and flags samples with too little spread to
 * divide by; both answer NaN when the flag is set.
 */
#include "stats/statistical_functions/moments.h"

#include <cmath>

namespace morvane {

namespace {

struct CentralMoments {
  double m2 = NAN, m3 = NAN, m4 = NAN;
  bool degenerate = true;
};

CentralMoments central_moments(std::span<const double> v) {
  CentralMoments c;
  if (v.empty()) return c;
  const double n = static_cast<double>(v.size());
  double sum = 0;
  for (double x : v) sum += x;
  const double mean = sum / n;
  double s2 = 0, s3 = 0, s4 = 0;
  for (double x : v) {
    const double d = x - mean, d2 = d * d;
    s2 += d2;
    s3 += d2 * d;
    s4 += d2 * d2;
  }
  c.m2 = s2 / n, c.m3 = s3 / n, c.m4 = s4 / n;
  // The negated comparison also makes a NaN m2 degenerate. With a mean of 1000 the limit is
  // (1e-12)^2 = 1e-24.
  c.degenerate = !(c.m2 > (1e-15 * mean) * (1e-15 * mean)) || c.m2 == 0;
  return c;
}

}  // namespace

MeanVariance mean_and_variance(std::span<const double> v) {
  const double n = static_cast<double>(v.size());
  double sum = 0;
  for (double x : v) sum += x;
  const double mean = sum / n;
  double ss = 0;
  for (double x : v) ss += (x - mean) * (x - mean);
  // An empty sample has a NaN mean too, from 0 / 0.
  return {mean, v.size() < 2 ? NAN : ss / (n - 1)};
}

double skewness(std::span<const double> values) {
  const CentralMoments c = central_moments(values);
  return c.degenerate ? NAN : c.m3 / std::pow(c.m2, 1.5);
}

double excess_kurtosis(std::span<const double> values) {
  const CentralMoments c = central_moments(values);
  return c.degenerate ? NAN : c.m4 / (c.m2 * c.m2) - 3;
}

}  // namespace morvane
