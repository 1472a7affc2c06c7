#include "stats/statistical_functions/shapiro_wilk.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "stats/statistical_functions/distributions.h"

namespace morvane {

namespace {

// c[0] + c[1] x + c[2] x^2 + ...
template <size_t N>
double polynomial(const double (&c)[N], double x) {
  double result = 0;
  for (size_t i = N; i-- > 0;) result = result * x + c[i];
  return result;
}

// Royston's polynomial approximations.
constexpr double kLargest[] = {0.0, 0.221157, -0.147981, -2.071190, 4.434685, -2.706056};
constexpr double kSecondLargest[] = {0.0, 0.042981, -0.293762, -1.752461, 5.682633, -3.582633};
constexpr double kSmallMean[] = {0.5440, -0.39978, 0.025054, -6.714e-4};      // n <= 11, in n
constexpr double kSmallLogSd[] = {1.3822, -0.77857, 0.062767, -0.0020322};   // n <= 11, in n
constexpr double kSmallGamma[] = {-2.273, 0.459};                              // n <= 11, in n
constexpr double kLargeMean[] = {-1.5861, -0.31082, -0.083751, 0.0038915};   // n >= 12, in log n
constexpr double kLargeLogSd[] = {-0.4803, -0.082676, 0.0030302};             // n >= 12, in log n

// The coefficients a_1 >= ... >= a_{n/2} > 0 that weigh x_(n+1-i) - x_(i).
std::vector<double> coefficients(size_t n) {
  const size_t half = n / 2;
  std::vector<double> a(half);
  if (n == 3) {
    a[0] = std::numbers::sqrt2 / 2;
    return a;
  }
  // m_i: approximate expected order statistics of the upper half, largest first.
  const double nd = static_cast<double>(n);
  double sum_m2 = 0;
  for (size_t i = 0; i < half; ++i) {
    a[i] = -dist::normal_quantile((static_cast<double>(i + 1) - 0.375) / (nd + 0.25));
    sum_m2 += a[i] * a[i];
  }
  sum_m2 *= 2;
  const double norm = std::sqrt(sum_m2);
  const double u = 1 / std::sqrt(nd);
  const double m1 = a[0];
  const double a1 = polynomial(kLargest, u) + m1 / norm;
  if (n > 5) {
    const double m2 = a[1];
    const double a2 = polynomial(kSecondLargest, u) + m2 / norm;
    const double scale = std::sqrt((sum_m2 - 2 * m1 * m1 - 2 * m2 * m2) / (1 - 2 * a1 * a1 - 2 * a2 * a2));
    for (size_t i = 2; i < half; ++i) a[i] /= scale;
    a[1] = a2;
  } else {
    const double scale = std::sqrt((sum_m2 - 2 * m1 * m1) / (1 - 2 * a1 * a1));
    for (size_t i = 1; i < half; ++i) a[i] /= scale;
  }
  a[0] = a1;
  return a;
}

// `one_minus_w` is 1 - W computed without cancellation.
double p_value(double w, double one_minus_w, size_t n) {
  if (n == 3) {
    // Exact: W is distributed as a function of one uniform angle.
    const double p = 6 / std::numbers::pi * (std::asin(std::sqrt(w)) - std::numbers::pi / 3);
    return std::clamp(p, 0.0, 1.0);
  }
  const double nd = static_cast<double>(n);
  double y = std::log(one_minus_w);
  double mean, sd;
  if (n <= 11) {
    const double gamma = polynomial(kSmallGamma, nd);
    if (y >= gamma) return 1e-99;  // beyond the transformation's range: as good as 0
    y = -std::log(gamma - y);
    mean = polynomial(kSmallMean, nd);
    sd = std::exp(polynomial(kSmallLogSd, nd));
  } else {
    const double log_n = std::log(nd);
    mean = polynomial(kLargeMean, log_n);
    sd = std::exp(polynomial(kLargeLogSd, log_n));
  }
  return dist::normal_sf((y - mean) / sd);
}

}  // namespace

std::optional<ShapiroWilk> shapiro_wilk_sorted(std::span<const double> x) {
  const size_t n = x.size();
  if (n < 3) return std::nullopt;
  const double range = x[n - 1] - x[0];
  if (!(range > 0) || !std::isfinite(range)) return std::nullopt;

  // W = r^2, r the correlation of the antisymmetric coefficient vector with x; values scaled
  // by the range (and shifted by the median) to keep the sums well conditioned.
  const std::vector<double> a = coefficients(n);
  const double shift = x[n / 2];
  double sum_x = 0;
  for (double v : x) sum_x += (v - shift) / range;
  const double mean_x = sum_x / static_cast<double>(n);
  double ssa = 0, ssx = 0, sax = 0;
  for (size_t i = 0; i < n; ++i) {
    const size_t mirror = n - 1 - i;
    const double ai = i < mirror ? -a[i] : i > mirror ? a[mirror] : 0.0;  // sums to 0
    const double xi = (x[i] - shift) / range - mean_x;
    ssa += ai * ai;
    ssx += xi * xi;
    sax += ai * xi;
  }
  const double root = std::sqrt(ssa * ssx);
  const double one_minus_w = (root - sax) * (root + sax) / (ssa * ssx);
  const double w = 1 - one_minus_w;
  return ShapiroWilk{w, p_value(w, one_minus_w, n)};
}

std::optional<ShapiroWilk> shapiro_wilk(std::span<const double> values) {
  std::vector<double> sorted(values.begin(), values.end());
  std::sort(sorted.begin(), sorted.end());
  return shapiro_wilk_sorted(sorted);
}

}  // namespace morvane
