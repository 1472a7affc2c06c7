#include "plots/quantile.h"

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

}  // namespace morvane
