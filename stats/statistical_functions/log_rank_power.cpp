/*
 * Turns a log-rank chi-squared into an approximate power, a sample size scaled from the current
 * one, and advice drawn from both.
 */
#include "stats/statistical_functions/log_rank_power.h"

#include <algorithm>
#include <cmath>

#include "stats/statistical_functions/distributions.h"
#include "stats/statistical_functions/sample_size_advice.h"

namespace morvane {

std::optional<LogRankPower> log_rank_power(double chi_squared, long long n, bool significant) {
  // The negated comparison also catches a NaN statistic, which would otherwise reach the square
  // root.
  if (!(chi_squared > 0)) return std::nullopt;
  const double z = dist::normal_quantile(0.975);
  const double z_beta = dist::normal_quantile(1 - kLogRankTargetPower);
  const double z_obs = std::sqrt(chi_squared);
  LogRankPower out;
  out.power = std::clamp(1 - dist::normal_cdf(z - z_obs), 0.0, 1.0);
  if (z_obs > 1e-8) {
    // With chi-squared 4 and n 100, z_obs is 2 and ((1.96 + 0.84) / 2)^2 is about 1.96, giving
    // 197; the floor of 1 keeps the size from dropping below n.
    const double factor = std::max(1.0, std::pow((z - z_beta) / z_obs, 2));
    out.required = static_cast<long long>(std::ceil(static_cast<double>(n) * factor));
  }
  // The statistic grows with the sample, so it has no conventional "small" threshold: only
  // the 100-times rule judges its size.
  const auto required = [&]() -> std::optional<StudySize> {
    if (!out.required) return std::nullopt;
    return StudySize{*out.required, std::nullopt};
  };
  out.advice = sample_size_advice(significant, out.power >= kTargetPower, std::nullopt, required, static_cast<double>(n));
  return out;
}

}  // namespace morvane
