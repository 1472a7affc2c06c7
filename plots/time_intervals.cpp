#include "plots/time_intervals.h"

#include <algorithm>
#include <stdexcept>

namespace morvane {

namespace {

constexpr int64_t MICROS_PER_HOUR = 3'600'000'000LL;
constexpr int64_t MICROS_PER_DAY = 24 * MICROS_PER_HOUR;

bool holds_times(const Column& c) {
  return c.kind() == ValueKind::Date || c.kind() == ValueKind::DateTime;
}

int64_t floor_div(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }
int64_t ceil_div(int64_t a, int64_t b) { return -floor_div(-a, b); }

int days_in_month(int64_t year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

// A point in time as its month (year * 12 + month - 1) and its time of day.
struct Civil {
  int64_t month_index;
  int64_t time_of_day;
};

Civil civil(int64_t t) {
  const int64_t day = floor_div(t, MICROS_PER_DAY);
  int year, month, mday;
  civil_from_days(static_cast<int32_t>(day), year, month, mday);
  return {int64_t{year} * 12 + month - 1, t - day * MICROS_PER_DAY};
}

// The last day of the month `month_index`, at `time_of_day`.
int64_t month_end(int64_t month_index, int64_t time_of_day) {
  const int64_t y = floor_div(month_index, 12);
  const int m = static_cast<int>(month_index - y * 12) + 1;
  return int64_t{make_date(static_cast<int>(y), m, days_in_month(y, m)).days} * MICROS_PER_DAY + time_of_day;
}

// Calendar ends every `months` months, on months whose index + 1 is a multiple of `months`
// (for years: December, of years y with (y + 1) divisible by the group size). First and
// last index of the ends that cover [earliest, latest].
std::pair<int64_t, int64_t> covering_ends(int64_t earliest, int64_t latest, int64_t months) {
  const Civil first = civil(earliest), last = civil(latest);
  const int64_t tod = first.time_of_day;
  // The end of the earliest value's month may lie after it; then start one month before.
  int64_t from = first.month_index - (month_end(first.month_index, tod) > earliest ? 1 : 0);
  int64_t to = last.month_index + (month_end(last.month_index, tod) < latest ? 1 : 0);
  from = floor_div(from + 1, months) * months - 1;
  to = ceil_div(to + 1, months) * months - 1;
  if (to == from) to += months;  // a single value on an end still gets an interval
  return {from, to};
}

int64_t months_per_step(IntervalStep step) { return step.unit == IntervalUnit::MonthEnd ? 1 : 12 * step.years; }

int64_t fixed_step(IntervalStep step) { return step.unit == IntervalUnit::Hour ? MICROS_PER_HOUR : MICROS_PER_DAY; }

}  // namespace

int64_t interval_count(int64_t earliest, int64_t latest, IntervalStep step) {
  if (step.unit == IntervalUnit::Hour || step.unit == IntervalUnit::Day)
    return std::max<int64_t>(1, ceil_div(latest - earliest, fixed_step(step)));
  const int64_t months = months_per_step(step);
  const auto [from, to] = covering_ends(earliest, latest, months);
  return (to - from) / months;
}

IntervalStep choose_interval(int64_t earliest, int64_t latest) {
  for (IntervalUnit unit : {IntervalUnit::Hour, IntervalUnit::Day, IntervalUnit::MonthEnd})
    if (interval_count(earliest, latest, {unit}) <= MAX_TIME_INTERVALS) return {unit};
  // 1, 2, 5, 10, 20, 50, ... years; a date-time spans less than 600,000 years.
  for (int64_t scale = 1;; scale *= 10)
    for (int64_t years : {scale, 2 * scale, 5 * scale})
      if (interval_count(earliest, latest, {IntervalUnit::YearEnd, years}) <= MAX_TIME_INTERVALS)
        return {IntervalUnit::YearEnd, years};
}

std::vector<int64_t> present_times(const Column& times) {
  if (!holds_times(times)) throw std::invalid_argument("the column holds no dates or date-times");
  const bool dates = times.kind() == ValueKind::Date;
  std::vector<int64_t> out;
  out.reserve(times.size());
  for (size_t i = 0; i < times.size(); ++i)
    if (!times.is_missing(i)) out.push_back(dates ? times.int_data()[i] * MICROS_PER_DAY : times.int_data()[i]);
  return out;
}

std::vector<int64_t> interval_edges(int64_t earliest, int64_t latest, IntervalStep step) {
  std::vector<int64_t> edges;
  if (step.unit == IntervalUnit::Hour || step.unit == IntervalUnit::Day) {
    const int64_t n = interval_count(earliest, latest, step);
    for (int64_t k = 0; k <= n; ++k) edges.push_back(earliest + k * fixed_step(step));
    return edges;
  }
  const int64_t months = months_per_step(step), tod = civil(earliest).time_of_day;
  const auto [from, to] = covering_ends(earliest, latest, months);
  for (int64_t m = from; m <= to; m += months) edges.push_back(month_end(m, tod));
  return edges;
}

IntervalCounts count_in_intervals(std::vector<int64_t> times, const std::vector<int64_t>& edges) {
  std::sort(times.begin(), times.end());
  IntervalCounts out;
  for (size_t k = 0; k + 1 < edges.size(); ++k) {
    const auto from = k == 0 ? std::lower_bound(times.begin(), times.end(), edges[k])
                             : std::upper_bound(times.begin(), times.end(), edges[k]);
    const auto to = std::upper_bound(times.begin(), times.end(), edges[k + 1]);
    out.midpoints.push_back(edges[k] + (edges[k + 1] - edges[k]) / 2);
    out.counts.push_back(to - from);
  }
  return out;
}

}  // namespace morvane
