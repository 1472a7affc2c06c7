#pragma once
// Regular calendar intervals for date and date-time columns: the finest calendar step that
// keeps the figure to a readable number of intervals, and the values counted per interval.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/column.h"

namespace morvane {

enum class IntervalUnit { Hour, Day, MonthEnd, YearEnd };

// One hour, one day, one month, or `years` whole years.
struct IntervalStep {
  IntervalUnit unit = IntervalUnit::Hour;
  int64_t years = 1;  // year ends only: 1, 2, 5, 10, 20, 50, 100, ...
  bool operator==(const IntervalStep&) const = default;
};

// More bars than this make a solid block, and a regular series of a few hundred dates used to
// ask for hundreds of thousands of them.
inline constexpr int64_t MAX_TIME_INTERVALS = 200;

// The finest of hours, days, month ends and year ends whose intervals cover [earliest, latest]
// (microseconds since 1970) at most MAX_TIME_INTERVALS times; beyond year ends, whole years
// grouped 2, 5, 10, 20, 50, 100, ... at a time.
IntervalStep choose_interval(int64_t earliest, int64_t latest);

// How many intervals of `step` interval_edges gives for [earliest, latest], without making them.
int64_t interval_count(int64_t earliest, int64_t latest, IntervalStep step);

// The present values as microseconds since 1970 (dates at midnight), in column order. Throws
// std::invalid_argument for a column that holds no dates.
std::vector<int64_t> present_times(const Column& times);

// Edges that cover [earliest, latest], at least two: hours or days counted from the earliest
// value up to the first edge at or after the latest; month ends, or the ends of groups of years
// (a group of k years ends in a year y with (y + 1) divisible by k, so decades end in 9), at
// the earliest value's time of day, from the last at or before the earliest value to the first
// at or after the latest.
std::vector<int64_t> interval_edges(int64_t earliest, int64_t latest, IntervalStep step);

struct IntervalCounts {
  std::vector<int64_t> midpoints;  // microseconds since 1970
  std::vector<int64_t> counts;
};

// Counts per interval: the first, [edge 0, edge 1], is closed on both sides, the others
// (edge k, edge k+1] open on the left, so every value between the first and the last edge is
// counted exactly once.
IntervalCounts count_in_intervals(std::vector<int64_t> times, const std::vector<int64_t>& edges);

}  // namespace morvane
