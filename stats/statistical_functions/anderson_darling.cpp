#include "stats/statistical_functions/anderson_darling.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "stats/statistical_functions/distributions.h"

namespace morvane {

namespace {

constexpr std::array<double, 5> kStephens{0.576, 0.656, 0.787, 0.918, 1.092};

// log of the standard normal cdf, accurate in both tails.
double log_normal_cdf(double z) {
  if (z > 0) return std::log1p(-dist::normal_sf(z));
  if (z > -30) return std::log(dist::normal_cdf(z));
  // Asymptotic series of Mills' ratio; its first omitted term is below 1e-12 relative here.
  const double r = 1 / (z * z);
  const double series = 1 - r * (1 - 3 * r * (1 - 5 * r * (1 - 7 * r)));
  return -0.5 * z * z - std::log(-z) - 0.5 * std::log(2 * std::numbers::pi) + std::log(series);
}

}  // namespace

std::optional<AndersonDarling> anderson_darling_sorted(std::span<const double> x) {
  const size_t n = x.size();
  if (n < 2) return std::nullopt;
  double sum = 0;
  for (double v : x) sum += v;
  const double mean = sum / static_cast<double>(n);
  double ss = 0;
  for (double v : x) ss += (v - mean) * (v - mean);
  const double sd = std::sqrt(ss / static_cast<double>(n - 1));
  if (!(sd > 0) || !std::isfinite(sd)) return std::nullopt;

  const double nd = static_cast<double>(n);
  double total = 0;
  for (size_t i = 0; i < n; ++i) {
    const double z_low = (x[i] - mean) / sd;
    const double z_high = (x[n - 1 - i] - mean) / sd;
    total += (2 * static_cast<double>(i) + 1) / nd * (log_normal_cdf(z_low) + log_normal_cdf(-z_high));
  }
  AndersonDarling out;
  out.statistic = -nd - total;
  const double divisor = 1 + 4 / nd - 25 / (nd * nd);
  for (size_t k = 0; k < kStephens.size(); ++k)
    out.critical_values[k] = std::nearbyint(kStephens[k] / divisor * 1000) / 1000;
  return out;
}

std::optional<AndersonDarling> anderson_darling(std::span<const double> values) {
  std::vector<double> sorted(values.begin(), values.end());
  std::sort(sorted.begin(), sorted.end());
  return anderson_darling_sorted(sorted);
}

}  // namespace morvane
