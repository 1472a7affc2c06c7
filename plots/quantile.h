#pragma once
// Sample quantiles by linear interpolation between order statistics: the p-quantile of
// n sorted values lies at position p * (n - 1), counted from 0.

#include <span>
#include <vector>

namespace morvane {

// `sorted` must be ascending and non-empty; p in [0, 1].
double quantile_sorted(std::span<const double> sorted, double p);

// The same quantile of values in any order, found by selection in linear time; reorders
// `values`, which must not be empty.
double quantile_selected(std::vector<double>& values, double p);

}  // namespace morvane
