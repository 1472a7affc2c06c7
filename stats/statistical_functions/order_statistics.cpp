/*
 * Picks medians and percentiles out of samples, working on a copy when the input is unsorted, so
 * the caller's values keep their order. The variants for sorted input index directly and do not
 * check the order.
 */
#include "stats/statistical_functions/order_statistics.h"

#include <algorithm>
#include <cmath>

namespace morvane {

double median(std::span<const double> values) {
  const size_t n = values.size();
  if (n == 0) return std::nan("");
  std::vector<double> v(values.begin(), values.end());
  const auto mid = v.begin() + static_cast<std::ptrdiff_t>(n / 2);
  // Everything before mid is now no greater than *mid, so for an even count the largest of that
  // part is the other middle value: 4, 1, 3, 2 gives 3 and 2, hence 2.5.
  std::nth_element(v.begin(), mid, v.end());
  if (n % 2) return *mid;
  const double below = *std::max_element(v.begin(), mid);
  return (below + *mid) / 2;
}

double median_of_sorted(std::span<const double> sorted) {
  const size_t n = sorted.size();
  if (n == 0) return std::nan("");
  return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

double percentile_of_sorted(std::span<const double> sorted, double q) {
  const size_t n = sorted.size();
  if (n == 0) return std::nan("");
  const double position = q / 100 * static_cast<double>(n - 1);
  // For 1, 2, 3, 4 and q = 25 the position is 0.75, so lo = 0, t = 0.75 and the result is 2 - 1 *
  // 0.25 = 1.75. At q = 100 both indices are the last one.
  const size_t lo = std::min(static_cast<size_t>(std::floor(position)), n - 1);
  const size_t hi = std::min(lo + 1, n - 1);
  const double t = position - static_cast<double>(lo);
  const double a = sorted[lo], b = sorted[hi], diff = b - a;
  // numpy interpolates from the nearer end so that t = 1 gives b exactly.
  return t >= 0.5 ? b - diff * (1 - t) : a + diff * t;
}

double percentile(std::span<const double> values, double q) {
  std::vector<double> sorted(values.begin(), values.end());
  std::sort(sorted.begin(), sorted.end());
  return percentile_of_sorted(sorted, q);
}

}  // namespace morvane
