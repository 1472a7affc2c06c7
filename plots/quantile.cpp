#include "plots/quantile.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace morvane {

double quantile_sorted(std::span<const double> sorted, double p) {
  if (sorted.empty()) throw std::invalid_argument("a quantile needs at least one value");
  const double position = p * static_cast<double>(sorted.size() - 1);
  const auto below = static_cast<size_t>(std::floor(position));
  if (below + 1 >= sorted.size()) return sorted.back();
  const double t = position - static_cast<double>(below);
  const double a = sorted[below], b = sorted[below + 1];
  // Interpolating from the nearer end keeps the result inside [a, b] to the last bit.
  return t < 0.5 ? a + (b - a) * t : b - (b - a) * (1 - t);
}

double quantile_selected(std::vector<double>& values, double p) {
  if (values.empty()) throw std::invalid_argument("a quantile needs at least one value");
  const double position = p * static_cast<double>(values.size() - 1);
  const auto below = static_cast<size_t>(std::floor(position));
  const auto at = values.begin() + static_cast<std::ptrdiff_t>(below);
  std::nth_element(values.begin(), at, values.end());
  if (below + 1 >= values.size()) return *at;
  // What would follow in sorted order: the smallest of the larger part.
  const double a = *at, b = *std::min_element(at + 1, values.end());
  const double t = position - static_cast<double>(below);
  return t < 0.5 ? a + (b - a) * t : b - (b - a) * (1 - t);
}

}  // namespace morvane
