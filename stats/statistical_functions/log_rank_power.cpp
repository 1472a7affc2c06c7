/*
 * Estimates power and the needed sample size from the observed statistic alone.
 */
#include "stats/statistical_functions/log_rank_power.h"

#include <algorithm>
#include <cmath>

#include "stats/statistical_functions/distributions.h"

namespace morvane {

std::optional<LogRankPower> log_rank_power(double chi_squared, long long n) {
  // Written as a negation so that NaN is turned away too.
  if (!(chi_squared > 0)) return std::nullopt;
  const double z = dist::normal_quantile(0.975);
  const double z_beta = dist::normal_quantile(1 - kLogRankTargetPower);
  const double z_obs = std::sqrt(chi_squared);
  LogRankPower out;
  out.power = std::clamp(1 - dist::normal_cdf(z - z_obs), 0.0, 1.0);
  if (z_obs > 1e-8) {
    // z_beta is negative, about -0.84, so the numerator is about 2.80. For chi^2 = 4 and n = 100
    // the factor is about 1.96: 197 required, 97 additional.
    const double factor = std::pow((z - z_beta) / z_obs, 2);
    if (factor <= 1) {
      out.required = n;
      out.additional = 0;
    } else {
      out.required = static_cast<long long>(std::ceil(static_cast<double>(n) * factor));
      out.additional = *out.required - n;
    }
  }
  return out;
}

}  // namespace morvane
