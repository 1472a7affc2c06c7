/*
 * Reduces raw samples to the figures a box plot draws. box_statistics filters and sorts its own
 * copy of the values, then reads the quartiles from that copy through quantile_sorted. The latter
 * relies on ascending input and does not check for it.
 */
#include "plots/render/box_statistics.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace morvane::render {

double quantile_sorted(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return NAN;
  // For 1, 2, 3, 4 and p = 0.25 the position is 0.75, which gives 1 + 0.75 * (2 - 1) = 1.75.
  const double position = std::clamp(p, 0.0, 1.0) * static_cast<double>(sorted.size() - 1);
  const auto below = static_cast<std::size_t>(std::floor(position));
  const std::size_t above = std::min(below + 1, sorted.size() - 1);
  const double fraction = position - static_cast<double>(below);
  return sorted[below] + fraction * (sorted[above] - sorted[below]);
}

bool box_statistics(std::vector<double> values, BoxStatistics& out) {
  // Must come before the sort, because NaN breaks the ordering std::sort relies on.
  std::erase_if(values, [](double v) { return !std::isfinite(v); });
  if (values.empty()) return false;
  std::sort(values.begin(), values.end());
  out.q1 = quantile_sorted(values, 0.25);
  out.median = quantile_sorted(values, 0.5);
  out.q3 = quantile_sorted(values, 0.75);
  const double reach = 1.5 * (out.q3 - out.q1);
  const double low_fence = out.q1 - reach;
  const double high_fence = out.q3 + reach;
  const auto first_inside = std::lower_bound(values.begin(), values.end(), low_fence);
  const auto past_inside = std::upper_bound(values.begin(), values.end(), high_fence);
  // An interpolated quartile can lie past the last value inside the fence. For 1, 2, 3, 100, q3 is
  // 27.25 and the upper fence 65.5, so the largest value inside is 3; the whisker then stops at q3
  // instead of ending within the box.
  out.lower_whisker = std::min(*first_inside, out.q1);
  out.upper_whisker = std::max(*(past_inside - 1), out.q3);
  out.outliers.assign(values.begin(), first_inside);
  out.outliers.insert(out.outliers.end(), past_inside, values.end());

  const double n = static_cast<double>(values.size());
  out.mean = std::accumulate(values.begin(), values.end(), 0.0) / n;
  double squares = 0;
  for (double v : values) squares += (v - out.mean) * (v - out.mean);
  out.sd = values.size() > 1 ? std::sqrt(squares / (n - 1)) : 0.0;
  return true;
}

}  // namespace morvane::render
