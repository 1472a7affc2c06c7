#include "stats/statistical_functions/survival_summary.h"

#include <cmath>
#include <limits>
#include <span>
#include <stdexcept>

namespace morvane {

namespace {

// Survival values closer than this count as equal, so that 0.5 computed as a product of
// fractions still counts as exactly one half.
const double kTolerance = std::sqrt(std::numeric_limits<double>::epsilon());

// The quantile of the step function `survival` over `timeline`; NaN entries are skipped.
std::optional<double> step_quantile(std::span<const double> timeline, std::span<const double> survival, double p) {
  const double level = 1 - p;
  std::optional<size_t> reached, passed;
  for (size_t i = 0; i < survival.size() && !passed; ++i) {
    if (std::isnan(survival[i])) continue;
    if (!reached && survival[i] <= level + kTolerance) reached = i;
    if (survival[i] < level - kTolerance) passed = i;
  }
  if (!reached) return std::nullopt;
  if (passed) return (timeline[*reached] + timeline[*passed]) / 2;  // the same point unless S = level there
  return (timeline[*reached] + timeline.back()) / 2;
}

}  // namespace

SurvivalQuantile survival_quantile(const KaplanMeierCurve& curve, double p) {
  std::vector<double> lower = curve.lower, upper = curve.upper;
  for (size_t i = 0; i < curve.survival.size(); ++i)
    if (curve.survival[i] <= 0) lower[i] = upper[i] = std::numeric_limits<double>::quiet_NaN();
  // The lower band falls first, so it gives the earlier bound.
  return {step_quantile(curve.timeline, curve.survival, p), step_quantile(curve.timeline, lower, p),
          step_quantile(curve.timeline, upper, p)};
}

RestrictedMean restricted_mean(const KaplanMeierCurve& curve, double tau) {
  if (curve.empty()) throw std::invalid_argument("restricted_mean: empty curve");
  if (!(tau >= 0)) throw std::invalid_argument("restricted_mean: the time limit must be a non-negative number");
  const size_t n = curve.timeline.size();
  // area_after[i]: the area under the curve from timeline point i to tau.
  std::vector<double> area_after(n + 1, 0.0);
  for (size_t i = n; i-- > 0;) {
    const double end = i + 1 < n ? std::min(curve.timeline[i + 1], tau) : tau;
    const double width = std::max(0.0, end - curve.timeline[i]);
    area_after[i] = area_after[i + 1] + width * curve.survival[i];
  }
  double variance = 0;
  for (size_t i = 0; i < n && curve.timeline[i] <= tau; ++i) {
    const EventTableRow& row = curve.event_table[i];
    if (row.observed == 0 || row.observed >= row.at_risk) continue;
    const auto d = static_cast<double>(row.observed), at_risk = static_cast<double>(row.at_risk);
    variance += area_after[i] * area_after[i] * d / (at_risk * (at_risk - d));
  }
  return {tau, area_after[0], std::sqrt(variance)};
}

}  // namespace morvane
