#pragma once
// The five-number summary that box plots draw, computed from raw values.

#include <vector>

namespace morvane::render {

// Quantile p (0..1) of sorted values by linear interpolation between order statistics
// (position p * (n - 1)). NaN for an empty list.
double quantile_sorted(const std::vector<double>& sorted, double p);

struct BoxStatistics {
  double q1 = 0, median = 0, q3 = 0;
  double lower_whisker = 0, upper_whisker = 0;  // most extreme values within 1.5 IQR
  double mean = 0, sd = 0;                      // sd with divisor n - 1 (0 for one value)
  std::vector<double> outliers;                 // values beyond the whiskers, ascending
};

// Summary of the finite values among `values`; false when there are none.
bool box_statistics(std::vector<double> values, BoxStatistics& out);

}  // namespace morvane::render
