#pragma once
// Regular calendar intervals for date and date-time columns: how spread out consecutive
// values are picks the interval length, and values are counted per interval.

#include <cstdint>
#include <optional>
#include <vector>

#include "data/column.h"

namespace morvane {

enum class IntervalUnit { Hour, Day, MonthEnd, YearEnd };

// The sample standard deviation (n - 1) of the differences between consecutive values in
// column order, in days. A difference next to a missing value is skipped. Nothing when
// fewer than two differences exist. Throws for columns that hold no dates.
std::optional<double> spread_in_days(const Column& times);

// Under a day: hours; under 30 days: days; under 365: month ends; otherwise (also
// without a spread) year ends.
IntervalUnit interval_unit(std::optional<double> spread_days);

// The present values as microseconds since 1970 (dates at midnight), in column order.
std::vector<int64_t> present_times(const Column& times);

// The calendar sequence from the earliest to the latest time: hours or days counted from
// the earliest; month or year ends at or after the earliest, at its time of day.
std::vector<int64_t> interval_edges(int64_t earliest, int64_t latest, IntervalUnit unit);

struct IntervalCounts {
  std::vector<int64_t> midpoints;  // microseconds since 1970
  std::vector<int64_t> counts;
};

// Counts per interval (edge k, edge k+1], open on the left: a value on the first edge or
// outside the edges is not counted.
IntervalCounts count_in_intervals(std::vector<int64_t> times, const std::vector<int64_t>& edges);

}  // namespace morvane
