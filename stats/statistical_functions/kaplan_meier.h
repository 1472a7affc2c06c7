#pragma once
// The Kaplan-Meier estimator of a survival function from right-censored times, with a
// pointwise 95% confidence band by the exponential Greenwood (log-minus-log) method.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace morvane {

// What happened at one timeline point.
struct EventTableRow {
  int64_t removed = 0;   // leave the risk set here: observed + censored
  int64_t observed = 0;  // events
  int64_t censored = 0;
  int64_t entrance = 0;  // enter here: everyone at time 0, nobody later
  int64_t at_risk = 0;   // in the risk set just before this point
};

// One fitted curve. Every series has one entry per timeline point: 0, then every distinct
// observed time (event or censored) in ascending order.
struct KaplanMeierCurve {
  std::string label;
  std::vector<double> timeline;
  std::vector<double> survival;  // S(t) = prod over event times t_i <= t of (1 - d_i / n_i)
  std::vector<double> lower, upper;  // the 95% band
  std::vector<EventTableRow> event_table;

  // "{label}_lower_0.95" and "{label}_upper_0.95", the names of the band series.
  std::string lower_name() const { return label + "_lower_0.95"; }
  std::string upper_name() const { return label + "_upper_0.95"; }

  bool empty() const { return timeline.empty(); }

  // S at the last timeline point not after t (1 before the timeline starts).
  double survival_at(double t) const;

  // The timeline point nearest to t; on equal distance the later one.
  size_t nearest_point(double t) const;
};

// Fits the curve of (time, event) pairs; `events[i]` true for an observed event, false for a
// censored time. The band at a point with S in (0, 1) is S^exp(+-z sigma), z the 0.975 normal
// quantile and sigma^2 = sum over event times so far of d / (n (n - d)) divided by (log S)^2
// (Greenwood's variance carried to log(-log S)), so it always lies within [0, 1]. Where
// S = 1 (no event yet) the band is [1, 1]; where S = 0 (the last subjects at risk all
// failed) it is [0, 0]. Throws std::invalid_argument for a negative or NaN time or for
// sequences of unequal length. No pairs give an empty curve.
KaplanMeierCurve fit_kaplan_meier(std::span<const double> times, const std::vector<bool>& events,
                                  std::string label);

// Greenwood's variance of log S at each timeline point of `curve`: the sum over event times so
// far of d / (n (n - d)), read from the event table. A point where every subject at risk fails
// adds nothing: S is 0 from there on, and no interval is read off it.
std::vector<double> greenwood_variance(const KaplanMeierCurve& curve);

}  // namespace morvane
