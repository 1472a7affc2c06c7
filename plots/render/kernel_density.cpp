/*
 * Derives a smoothing width from the spread of the data and sums Gaussians of a given width over a
 * binned copy of it. The two functions share no state; a caller can pass the first one's result to
 * the second. Both skip non-finite values, which therefore count neither in n nor in the density.
 */
#include "plots/render/kernel_density.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace morvane::render {

double scott_bandwidth(const std::vector<double>& values) {
  double n = 0, sum = 0;
  for (double v : values)
    if (std::isfinite(v)) n += 1, sum += v;
  if (n < 2) return 1.0;
  const double mean = sum / n;
  double squares = 0;
  for (double v : values)
    if (std::isfinite(v)) squares += (v - mean) * (v - mean);
  const double sd = std::sqrt(squares / (n - 1));
  // 32 values with deviation 4 give 4 * 0.5 = 2.
  const double width = sd * std::pow(n, -0.2);
  if (width > 0) return width;
  // Constant data at 500 gets 0.5; near zero the floor of 0.001 holds.
  return std::max(std::abs(mean) * 1e-3, 1e-3);
}

std::vector<double> kernel_density(const std::vector<double>& values, double bandwidth,
                                   const std::vector<double>& grid) {
  std::vector<double> density(grid.size(), 0.0);
  // The negated test also catches a NaN width.
  if (!(bandwidth > 0)) return density;
  double low = INFINITY, high = -INFINITY, n = 0;
  for (double v : values)
    if (std::isfinite(v)) low = std::min(low, v), high = std::max(high, v), n += 1;
  if (n == 0) return density;

  // Linear binning onto a mesh fine against the bandwidth.
  const std::size_t mesh_size = 2048;
  // The second term keeps the step positive when all values are equal.
  const double step = std::max((high - low) / static_cast<double>(mesh_size - 1), bandwidth / 50);
  // The extra two cells keep `cell + 1` in range for the highest value.
  const auto cells = static_cast<std::size_t>(std::floor((high - low) / step)) + 2;
  std::vector<double> weight(cells, 0.0);
  for (double v : values) {
    if (!std::isfinite(v)) continue;
    const double position = (v - low) / step;
    const auto cell = static_cast<std::size_t>(position);
    const double fraction = position - static_cast<double>(cell);
    // Position 3.25 puts 0.75 in cell 3 and 0.25 in cell 4, so the weights still sum to n.
    weight[cell] += 1 - fraction;
    weight[cell + 1] += fraction;
  }

  const double norm = 1.0 / (n * bandwidth * std::sqrt(2 * std::numbers::pi));
  const double reach = 5 * bandwidth;  // the kernel is negligible beyond five widths
  for (std::size_t g = 0; g < grid.size(); ++g) {
    const double x = grid[g];
    const double from = std::max(0.0, std::ceil((x - reach - low) / step));
    const double to = std::min(static_cast<double>(cells - 1), std::floor((x + reach - low) / step));
    double sum = 0;
    for (double c = from; c <= to; c += 1) {
      const double w = weight[static_cast<std::size_t>(c)];
      if (w == 0) continue;
      const double z = (x - (low + c * step)) / bandwidth;
      sum += w * std::exp(-0.5 * z * z);
    }
    density[g] = sum * norm;
  }
  return density;
}

}  // namespace morvane::render
