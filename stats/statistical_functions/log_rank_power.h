#pragma once
// A rough power estimate of a log-rank test from its own chi-squared statistic.

#include <optional>
#include <string>

namespace morvane {

inline constexpr double kLogRankTargetPower = 0.80;

struct LogRankPower {
  double power = 0;                     // in [0, 1]
  std::optional<long long> required;    // the sample size that reaches the target power
  std::optional<std::string> advice;    // the follow-up advice (sample_size_advice.h), if any
};

// Treats z_obs = sqrt(chi^2) as the observed standardised effect of a two-sided normal test
// at alpha 0.05: power = 1 - Phi(z_0.975 - z_obs). The size reaching the target power scales
// the current size n by ((z_0.975 - z_0.2) / z_obs)^2 (rounded up), on the assumption that
// the effect and the event rates stay as observed. The advice follows the shared rules: none
// for a significant test, no number when the size passes 100 times n. Nothing when chi^2 is
// not positive (no effect to scale); no size when z_obs <= 1e-8.
std::optional<LogRankPower> log_rank_power(double chi_squared, long long n, bool significant);

}  // namespace morvane
