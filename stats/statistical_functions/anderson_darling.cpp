#include "stats/statistical_functions/anderson_darling.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "stats/statistical_functions/distributions.h"
#include "stats/statistical_functions/moments.h"

namespace morvane {

namespace {

constexpr std::array<double, 5> kStephens{0.576, 0.656, 0.787, 0.918, 1.092};

// log Phi(z) and log(1 - Phi(z)) from one tail evaluation: the smaller tail probability is
// computed directly, the other as log1p of its complement; far in a tail (|z| > 30, where the
// probability underflows) the asymptotic series of Mills' ratio, whose first omitted term is
// below 1e-12 relative there.
struct LogTails {
  double log_cdf, log_sf;
};

LogTails log_tails(double z) {
  const double abs_z = std::abs(z);
  double small, large;
  if (abs_z < 30) {
    const double p = dist::normal_sf(abs_z);
    small = std::log(p);
    large = std::log1p(-p);
  } else {
    const double r = 1 / (abs_z * abs_z);
    const double series = 1 - r * (1 - 3 * r * (1 - 5 * r * (1 - 7 * r)));
    small = -0.5 * abs_z * abs_z - std::log(abs_z) - 0.5 * std::log(2 * std::numbers::pi) + std::log(series);
    large = 0;  // log(1 - p) with p below 1e-197
  }
  return z < 0 ? LogTails{small, large} : LogTails{large, small};
}

}  // namespace

std::optional<AndersonDarling> anderson_darling_sorted(std::span<const double> x) {
  const size_t n = x.size();
  if (n < 2) return std::nullopt;
  const auto [mean, variance] = mean_and_variance(x);
  const double sd = std::sqrt(variance);
  if (!(sd > 0) || !std::isfinite(sd)) return std::nullopt;

  const double nd = static_cast<double>(n);
  std::vector<LogTails> tails(n);
  for (size_t i = 0; i < n; ++i) tails[i] = log_tails((x[i] - mean) / sd);
  double total = 0;
  for (size_t i = 0; i < n; ++i)
    total += (2 * static_cast<double>(i) + 1) / nd * (tails[i].log_cdf + tails[n - 1 - i].log_sf);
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
