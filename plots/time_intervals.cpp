#include "plots/time_intervals.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace morvane {

namespace {

constexpr int64_t MICROS_PER_SECOND = 1'000'000;
constexpr int64_t MICROS_PER_HOUR = 3600 * MICROS_PER_SECOND;
constexpr int64_t MICROS_PER_DAY = 24 * MICROS_PER_HOUR;

bool holds_times(const Column& c) {
  return c.kind() == ValueKind::Date || c.kind() == ValueKind::DateTime;
}

int64_t micros_at(const Column& c, size_t i) {
  const int64_t raw = c.int_data()[i];
  return c.kind() == ValueKind::Date ? raw * MICROS_PER_DAY : raw;
}

int64_t floor_div(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

int days_in_month(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

// The last day of the month `months_ahead` after (year, month), at `time_of_day`.
int64_t month_end(int year, int month, int months_ahead, int64_t time_of_day) {
  const int index = year * 12 + (month - 1) + months_ahead;
  const int y = index / 12, m = index % 12 + 1;
  return int64_t{make_date(y, m, days_in_month(y, m)).days} * MICROS_PER_DAY + time_of_day;
}

std::vector<int64_t> fixed_steps(int64_t earliest, int64_t latest, int64_t step) {
  std::vector<int64_t> edges;
  for (int64_t t = earliest; t <= latest; t += step) edges.push_back(t);
  return edges;
}

std::vector<int64_t> calendar_ends(int64_t earliest, int64_t latest, int months_per_step) {
  const int64_t day = floor_div(earliest, MICROS_PER_DAY);
  const int64_t time_of_day = earliest - day * MICROS_PER_DAY;
  int year, month, mday;
  civil_from_days(static_cast<int32_t>(day), year, month, mday);
  if (months_per_step == 12) month = 12;  // year ends are December's month end
  std::vector<int64_t> edges;
  for (int k = 0;; k += months_per_step) {
    const int64_t edge = month_end(year, month, k, time_of_day);
    if (edge > latest) break;
    edges.push_back(edge);
  }
  return edges;
}

}  // namespace

std::optional<double> spread_in_days(const Column& times) {
  if (!holds_times(times)) throw std::invalid_argument("the column holds no dates or date-times");
  std::vector<double> diffs;
  for (size_t i = 1; i < times.size(); ++i)
    if (!times.is_missing(i) && !times.is_missing(i - 1))
      diffs.push_back(static_cast<double>(micros_at(times, i) - micros_at(times, i - 1)) /
                      MICROS_PER_SECOND);
  if (diffs.size() < 2) return std::nullopt;
  double mean = 0;
  for (double d : diffs) mean += d;
  mean /= static_cast<double>(diffs.size());
  double squares = 0;
  for (double d : diffs) squares += (d - mean) * (d - mean);
  return std::sqrt(squares / static_cast<double>(diffs.size() - 1)) / 86400.0;
}

IntervalUnit interval_unit(std::optional<double> spread_days) {
  if (!spread_days) return IntervalUnit::YearEnd;
  if (*spread_days < 1) return IntervalUnit::Hour;
  if (*spread_days < 30) return IntervalUnit::Day;
  if (*spread_days < 365) return IntervalUnit::MonthEnd;
  return IntervalUnit::YearEnd;
}

std::vector<int64_t> present_times(const Column& times) {
  if (!holds_times(times)) throw std::invalid_argument("the column holds no dates or date-times");
  std::vector<int64_t> out;
  out.reserve(times.size());
  for (size_t i = 0; i < times.size(); ++i)
    if (!times.is_missing(i)) out.push_back(micros_at(times, i));
  return out;
}

std::vector<int64_t> interval_edges(int64_t earliest, int64_t latest, IntervalUnit unit) {
  switch (unit) {
    case IntervalUnit::Hour: return fixed_steps(earliest, latest, MICROS_PER_HOUR);
    case IntervalUnit::Day: return fixed_steps(earliest, latest, MICROS_PER_DAY);
    case IntervalUnit::MonthEnd: return calendar_ends(earliest, latest, 1);
    case IntervalUnit::YearEnd: return calendar_ends(earliest, latest, 12);
  }
  return {};
}

IntervalCounts count_in_intervals(std::vector<int64_t> times, const std::vector<int64_t>& edges) {
  std::sort(times.begin(), times.end());
  IntervalCounts out;
  for (size_t k = 0; k + 1 < edges.size(); ++k) {
    const auto from = std::upper_bound(times.begin(), times.end(), edges[k]);
    const auto to = std::upper_bound(times.begin(), times.end(), edges[k + 1]);
    out.midpoints.push_back(edges[k] + (edges[k + 1] - edges[k]) / 2);
    out.counts.push_back(to - from);
  }
  return out;
}

}  // namespace morvane
