#pragma once
// Per-group summary rows returned by the tests and drawn by the comparison figures.

#include <cstdint>
#include <vector>

#include "data/value.h"

namespace morvane {

// Group label, N, mean, SD (n - 1), SE of the mean, 95 % CI of the mean.
struct GroupStatisticsRow {
  Value group;
  int64_t n = 0;
  double mean = 0, sd = 0, se = 0, ci_low = 0, ci_high = 0;
};

// The two-factor variant: two labels in front.
struct GroupStatisticsRow2 {
  Value first, second;
  int64_t n = 0;
  double mean = 0, sd = 0, se = 0, ci_low = 0, ci_high = 0;
};

using GroupStatistics = std::vector<GroupStatisticsRow>;
using GroupStatistics2 = std::vector<GroupStatisticsRow2>;

}  // namespace morvane
