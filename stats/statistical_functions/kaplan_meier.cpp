/*
 * Builds a survival curve by walking the times in ascending order, one timeline point per distinct
 * time, while a running count at risk and a running product carry over from point to point. The
 * finished event table then yields the variance of log S, and that variance with S yields the
 * band. The lookups rely on the timeline being ascending and on the series sharing its indices.
 */
#include "stats/statistical_functions/kaplan_meier.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

#include "stats/statistical_functions/distributions.h"

namespace morvane {

// The curve is a step function that already has its new value at the event time. With points 0, 2
// and 5, t = 2 and t = 4.9 both read the entry at 2.
double KaplanMeierCurve::survival_at(double t) const {
  const auto after = std::upper_bound(timeline.begin(), timeline.end(), t);
  if (after == timeline.begin()) return 1.0;
  return survival[static_cast<size_t>(after - timeline.begin()) - 1];
}

size_t KaplanMeierCurve::nearest_point(double t) const {
  if (timeline.empty()) throw std::logic_error("nearest_point: empty curve");
  const auto at_or_after = std::lower_bound(timeline.begin(), timeline.end(), t);
  if (at_or_after == timeline.begin()) return 0;
  const auto later = static_cast<size_t>(at_or_after - timeline.begin());
  if (later == timeline.size()) return later - 1;
  // On equal distance the later point wins.
  return t - timeline[later - 1] < timeline[later] - t ? later - 1 : later;
}

namespace {

struct Band {
  double lower, upper;
};

// The exponential Greenwood band around S with Greenwood's variance of log S.
Band log_log_band(double s, double variance) {
  // At S = 1 the log is 0 and sigma would divide by it; at S = 0 the log is infinite. Both ends
  // therefore return before the formula.
  if (s >= 1) return {1, 1};
  if (s <= 0) return {0, 0};
  static const double z = dist::normal_quantile(0.975);
  const double log_s = std::log(s);
  const double sigma = std::sqrt(variance) / std::abs(log_s);
  // S lies below 1 here, so the larger exponent gives the smaller power and belongs to the lower
  // limit.
  return {std::pow(s, std::exp(z * sigma)), std::pow(s, std::exp(-z * sigma))};
}

}  // namespace

std::vector<double> greenwood_variance(const KaplanMeierCurve& curve) {
  std::vector<double> variance;
  variance.reserve(curve.event_table.size());
  long double sum = 0;
  for (const EventTableRow& row : curve.event_table) {
    // The second condition keeps n - d above zero. One event among 4 and then one among 3 add 1/12
    // and 1/6, a sum of 0.25.
    if (row.observed > 0 && row.observed < row.at_risk) {
      const auto d = static_cast<long double>(row.observed), n = static_cast<long double>(row.at_risk);
      sum += d / (n * (n - d));
    }
    variance.push_back(static_cast<double>(sum));
  }
  return variance;
}

KaplanMeierCurve fit_kaplan_meier(std::span<const double> times, const std::vector<bool>& events,
                                  std::string label) {
  if (times.size() != events.size()) throw std::invalid_argument("fit_kaplan_meier: times and events differ in length");
  // Written as a negation so that NaN, which fails every comparison, is rejected too.
  for (double t : times)
    if (!(t >= 0)) throw std::invalid_argument("survival times must be non-negative numbers");

  KaplanMeierCurve curve;
  curve.label = std::move(label);
  if (times.empty()) return curve;

  std::vector<size_t> order(times.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Callers that fit several subsets sort the times once; only unsorted input is sorted here.
  if (!std::is_sorted(times.begin(), times.end()))
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return times[a] < times[b]; });

  const auto total = static_cast<int64_t>(times.size());
  int64_t at_risk = total;
  // Extended precision keeps the product exact to double precision over thousands of
  // factors, so that S = 15/40 prints as 0.375 rather than 0.37499999.
  long double s = 1;
  const auto add_point = [&](double t, EventTableRow row) {
    row.at_risk = at_risk;
    if (row.observed > 0) {
      const auto d = static_cast<long double>(row.observed), n = static_cast<long double>(at_risk);
      s *= (n - d) / n;
    }
    curve.timeline.push_back(t);
    curve.survival.push_back(static_cast<double>(s));
    curve.event_table.push_back(row);
    // Subjects leave only after the point is recorded, so one censored at t still counts at risk
    // for the events at t. With 4 subjects, an event and a censoring at 2 give S = 3/4 and leave 2
    // at risk; an event at 5 then gives 3/8.
    at_risk -= row.removed;
  };

  size_t i = 0;
  // Everyone enters at time 0, which is a timeline point even when no time equals 0.
  EventTableRow start{.entrance = total};
  for (; i < order.size() && times[order[i]] == 0; ++i) {
    ++start.removed;
    ++(events[order[i]] ? start.observed : start.censored);
  }
  add_point(0, start);
  while (i < order.size()) {
    const double t = times[order[i]];
    EventTableRow row;
    for (; i < order.size() && times[order[i]] == t; ++i) {
      ++row.removed;
      ++(events[order[i]] ? row.observed : row.censored);
    }
    add_point(t, row);
  }
  const std::vector<double> variance = greenwood_variance(curve);
  for (size_t p = 0; p < curve.timeline.size(); ++p) {
    const Band band = log_log_band(curve.survival[p], variance[p]);
    curve.lower.push_back(band.lower);
    curve.upper.push_back(band.upper);
  }
  return curve;
}

}  // namespace morvane
