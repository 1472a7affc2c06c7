#pragma once
// Counting values into bins given by ascending edges. A bin holds the values from its left
// edge up to but excluding its right edge; the last bin also holds its right edge. Values
// outside the edges are not counted. Coinciding edges are allowed (their bins stay empty,
// but for the last one).

#include <cstdint>
#include <vector>

namespace morvane {

std::vector<int64_t> bin_counts(std::vector<double> values, const std::vector<double>& edges);

// The midpoint of each bin.
std::vector<double> bin_midpoints(const std::vector<double>& edges);

}  // namespace morvane
