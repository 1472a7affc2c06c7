#pragma once
// The least-squares line of y on x (with intercept) and the confidence band of its mean
// prediction, evaluated on an even grid over the x values.

#include <vector>

namespace morvane {

struct TrendBand {
  std::vector<double> x;      // the grid, from the smallest to the largest x
  std::vector<double> fit;    // the line at each grid point
  std::vector<double> lower;  // confidence limits of the mean prediction
  std::vector<double> upper;
};

// Band limits: fit -/+ t(level, n - 2) * s * sqrt(1/n + (x - mean x)^2 / Sxx), s the
// residual standard error. Needs at least three pairs and two different x values.
TrendBand linear_trend(const std::vector<double>& x, const std::vector<double>& y,
                       int grid_points = 100, double level = 0.95);

// `count` evenly spaced values from `first` to `last`, both included.
std::vector<double> even_grid(double first, double last, int count);

}  // namespace morvane
