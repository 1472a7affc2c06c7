#pragma once
// Medians and percentiles as numpy computes them.

#include <span>
#include <vector>

namespace morvane {

// Median; for an even count the mean of the two middle values. NaN for no values.
double median(std::span<const double> values);

// Median of values sorted ascending.
double median_of_sorted(std::span<const double> sorted);

// The q-th percentile (q in [0, 100]) of values sorted ascending, by linear interpolation
// between order statistics: position q / 100 * (n - 1) (numpy's default "linear" method,
// including its interpolation formula). NaN for no values.
double percentile_of_sorted(std::span<const double> sorted, double q);

// The same for unsorted values (sorts a copy).
double percentile(std::span<const double> values, double q);

}  // namespace morvane
