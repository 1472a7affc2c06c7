#include "stats/statistical_functions/survival_summary.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <stdexcept>
#include <unordered_set>
#include <utility>
#include <vector>

#include "stats/statistical_functions/distributions.h"

namespace morvane {

namespace {

// Shares closer than this count as equal, so that 0.5 computed as a product of fractions
// still counts as exactly one half.
const double kTolerance = std::sqrt(std::numeric_limits<double>::epsilon());

// One step of a curve: from `time` on, a share `failed` = 1 - S has had the event (NaN where
// the curve is undefined).
struct Step {
  double time, failed;
};

// Each distinct share once, at the first time it is taken, after the start at time 0 with
// share 0.
std::vector<Step> distinct_steps(std::span<const double> timeline, std::span<const double> survival) {
  std::vector<Step> steps{{0, 0}};
  std::unordered_set<double> taken{0};
  bool undefined_taken = false;
  for (size_t i = 0; i < survival.size(); ++i) {
    const double failed = 1 - survival[i];
    const bool fresh = std::isnan(failed) ? !std::exchange(undefined_taken, true) : taken.insert(failed).second;
    if (fresh) steps.push_back({timeline[i], failed});
  }
  return steps;
}

// The defined step with the smallest share at or above `share`. On a falling curve that is
// the first one to get there; a band's upper end, held at 1, can rise again, and then this
// is the step R's quantile.survfit takes.
std::optional<Step> least_step_reaching(const std::vector<Step>& steps, double share) {
  std::optional<Step> least;
  for (const Step& s : steps)
    if (s.failed >= share && (!least || s.failed < least->failed)) least = s;
  return least;
}

// The quantile of the step function `survival` over `timeline`, as R's survival package
// reads it (findq in quantile.survfit); NaN entries are undefined.
std::optional<double> step_quantile(std::span<const double> timeline, std::span<const double> survival, double p) {
  if (timeline.empty()) return std::nullopt;
  const std::vector<Step> steps = distinct_steps(timeline, survival);
  // Without any tolerance, like R: a curve that stops just short of the share never reaches it.
  if (!least_step_reaching(steps, p)) return std::nullopt;
  const Step reached = *least_step_reaching(steps, p - kTolerance);
  // A curve that ends resting on the share: the middle between reaching it and the last time.
  const Step& last = steps.back();
  if (!std::isnan(last.failed) && std::abs(p - last.failed) < kTolerance) return (reached.time + timeline.back()) / 2;
  // The same step unless the curve rests on the share, then the middle of that stretch.
  const std::optional<Step> passed = least_step_reaching(steps, p + kTolerance);
  if (!passed) return std::nullopt;
  return (reached.time + passed->time) / 2;
}

// R's default pointwise interval of S (survfit's conf.type = "log"): S exp(-+z sqrt(V)), V
// Greenwood's variance of log S, the upper end held at 1; undefined where S = 0.
struct LogInterval {
  std::vector<double> lower, upper;
};

LogInterval log_interval(const KaplanMeierCurve& curve) {
  static const double z = dist::normal_quantile(0.975);
  const std::vector<double> variance = greenwood_variance(curve);
  LogInterval interval;
  for (size_t i = 0; i < curve.survival.size(); ++i) {
    const double s = curve.survival[i];
    const double half_width = z * std::sqrt(variance[i]);
    interval.lower.push_back(s > 0 ? s * std::exp(-half_width) : std::numeric_limits<double>::quiet_NaN());
    interval.upper.push_back(s > 0 ? std::min(1.0, s * std::exp(half_width)) : std::numeric_limits<double>::quiet_NaN());
  }
  return interval;
}

}  // namespace

SurvivalQuantile survival_quantile(const KaplanMeierCurve& curve, double p) {
  const LogInterval interval = log_interval(curve);
  // The lower end falls first, so it gives the earlier bound.
  return {step_quantile(curve.timeline, curve.survival, p), step_quantile(curve.timeline, interval.lower, p),
          step_quantile(curve.timeline, interval.upper, p)};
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
