#pragma once
// Ranks with ties: the building block of the rank tests and of Spearman's correlation.

#include <span>
#include <vector>

namespace morvane {

// Ranks 1..n in the order of `values`; tied values share the mean of their ranks.
std::vector<double> average_ranks(std::span<const double> values);

// Sum of t^3 - t over the runs of t tied values: the tie correction of rank statistics.
double tie_sum(std::span<const double> values);

}  // namespace morvane
