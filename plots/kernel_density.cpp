/*
 * Estimates a smooth density by summing one bell curve per sample value at each requested point,
 * after two passes for mean and spread; the cost grows with sample size times points.
 */
#include "plots/kernel_density.h"

#include <cmath>
#include <numbers>

namespace morvane {

std::optional<std::vector<double>> gaussian_kde(const std::vector<double>& sample,
                                                const std::vector<double>& at) {
  const double n = static_cast<double>(sample.size());
  if (sample.size() < 2) return std::nullopt;
  double mean = 0;
  for (double v : sample) mean += v;
  mean /= n;
  double squares = 0;
  for (double v : sample) squares += (v - mean) * (v - mean);
  const double sd = std::sqrt(squares / (n - 1));
  // Written as a negation so that a NaN spread, as an infinite value causes, is turned away too.
  if (!(sd > 0)) return std::nullopt;

  // For 32 values the factor is 32^(-1/5) = 0.5, so h is half of sd.
  const double h = sd * std::pow(n, -0.2);
  const double norm = 1.0 / (n * h * std::sqrt(2 * std::numbers::pi));
  std::vector<double> density;
  density.reserve(at.size());
  for (double x : at) {
    double sum = 0;
    for (double v : sample) {
      const double z = (x - v) / h;
      sum += std::exp(-0.5 * z * z);
    }
    density.push_back(sum * norm);
  }
  return density;
}

}  // namespace morvane
