#pragma once
// Figures read off a fitted Kaplan-Meier curve: quantiles of the survival time with their
// 95 % intervals, and the restricted mean survival time. They follow R's survival package
// (quantile.survfit with survfit's default interval, print.survfit with rmean), so that a
// reader can check them there.

#include <optional>

#include "stats/statistical_functions/kaplan_meier.h"

namespace morvane {

// The time by which a share `p` in (0, 1) of the subjects have had the event: the first
// timeline point where 1 - S(t) >= p. Where the curve stays exactly at 1 - p over a stretch,
// the middle of that stretch (up to the last observed time when the curve ends there).
// Absent when the curve never falls to 1 - p ("not reached").
struct SurvivalQuantile {
  std::optional<double> time;
  // 95 % interval: the same quantile of the two ends of the pointwise interval
  // S exp(-+z sqrt(V)), V Greenwood's variance of log S, the upper end held at 1 (R's
  // conf.type = "log"). An end is absent where it never falls to 1 - p; where S = 0 the
  // interval is undefined and read as absent.
  std::optional<double> lower, upper;
};
SurvivalQuantile survival_quantile(const KaplanMeierCurve& curve, double p);

// The area under the curve from 0 to `tau`, the curve held at its last value beyond its last
// time: the mean survival time when follow-up stops at tau. Its standard error is the root of
// the sum over event times t <= tau of A(t)^2 d / (n (n - d)), A(t) the area from t to tau.
struct RestrictedMean {
  double tau = 0;
  double mean = 0;
  double standard_error = 0;
};

// Throws std::invalid_argument for an empty curve or a negative tau.
RestrictedMean restricted_mean(const KaplanMeierCurve& curve, double tau);

}  // namespace morvane
