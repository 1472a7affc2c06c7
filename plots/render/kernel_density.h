#pragma once
// Gaussian kernel density estimates for violins.

#include <vector>

namespace morvane::render {

// Scott's rule: sample standard deviation times n^(-1/5). Falls back to a small positive width
// for constant data so the estimate stays defined.
double scott_bandwidth(const std::vector<double>& values);

// Density of the finite values at each point of `grid`, with kernel width `bandwidth`.
// Values are first spread onto a fine regular mesh (linear binning), so the cost grows with
// the mesh and the grid rather than with the number of values.
std::vector<double> kernel_density(const std::vector<double>& values, double bandwidth,
                                   const std::vector<double>& grid);

}  // namespace morvane::render
