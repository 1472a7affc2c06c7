#include "plots/outlier_bins.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "plots/quantile.h"

namespace morvane {

namespace {

constexpr int NORMAL_BINS = 20;
// When all normal values are equal their spacing is 0; this floor keeps the outlier step positive
// and the division by the bin width defined.
constexpr double MIN_BIN_WIDTH = 0.01;

std::vector<double> even_edges(double first, double last) {
  // Values near both ends of the doubles span more than the largest one: the step and the
  // edges are then formed in halves (exact), which give the plain results wherever those are
  // finite.
  double step = (last - first) / NORMAL_BINS;
  if (!std::isfinite(step)) step = last / NORMAL_BINS - first / NORMAL_BINS;
  std::vector<double> edges(NORMAL_BINS + 1);
  for (int i = 0; i < NORMAL_BINS; ++i) {
    edges[i] = first + i * step;
    if (!std::isfinite(edges[i])) edges[i] = 2 * (first / 2 + i * (step / 2));
  }
  edges[NORMAL_BINS] = last;
  return edges;
}

// Edges from the normal range outwards: from + k * step for k = 1, 2, ... while the edge has
// not passed `farthest` by a whole step. `direction` is +1 above the range, -1 below. The
// count bound only guards against rounding at huge magnitudes; the step already keeps
// the run within it.
std::vector<double> outward_edges(double from, double farthest, double step, int direction) {
  // From 10 with step 1 and a farthest value of 13.5, the edges are 11, 12, 13 and 14: the last
  // one covers the value, and 15 is refused.
  std::vector<double> edges;
  for (int k = 1; k <= MAX_OUTLIER_BINS_PER_SIDE + 1; ++k) {
    const double edge = from + direction * k * step;
    const bool inside = direction > 0 ? edge < farthest + step : edge > farthest - step;
    if (!inside) break;
    edges.push_back(edge);
  }
  if (direction < 0) std::reverse(edges.begin(), edges.end());
  return edges;
}

}  // namespace

OutlierSplit split_outliers(const std::vector<double>& values) {
  if (values.empty()) throw std::invalid_argument("the column has no values to draw");
  if (!std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); }))
    throw std::invalid_argument("the column holds infinite values, which cannot be binned");

  double q1 = 0, q3 = 0;
  {
    std::vector<double> scratch = values;  // quartiles by selection: no sort
    q1 = quantile_selected(scratch, 0.25);
    q3 = quantile_selected(scratch, 0.75);
  }
  const double iqr = q3 - q1;
  const double lower_fence = q1 - 1.5 * iqr, upper_fence = q3 + 1.5 * iqr;

  OutlierSplit split;
  split.normal.reserve(values.size());
  // Values exactly on a fence stay normal: quartiles 10 and 14 give fences 4 and 20, so 20 is
  // normal and 20.1 is an outlier.
  for (double v : values)
    (v < lower_fence || v > upper_fence ? split.outliers : split.normal).push_back(v);
  if (split.normal.empty()) throw std::invalid_argument("the column has no values within its fences");

  const auto [lo, hi] = std::minmax_element(split.normal.begin(), split.normal.end());
  split.normal_edges = even_edges(*lo, *hi);
  split.bin_width = std::max(MIN_BIN_WIDTH, split.normal_edges[1] - split.normal_edges[0]);
  split.outlier_step = split.bin_width;
  if (!split.has_outliers()) return split;

  const auto [out_lo, out_hi] = std::minmax_element(split.outliers.begin(), split.outliers.end());
  const bool below = *out_lo < lower_fence, above = *out_hi > upper_fence;
  const double reach = std::max(below ? *lo - *out_lo : 0.0, above ? *out_hi - *hi : 0.0);
  // With a bin width of 1 and a reach of 250, 250 / 100 rounds up to 3, and steps of 3 cover the
  // distance in 84 bins.
  const double widening = std::ceil(reach / (split.bin_width * MAX_OUTLIER_BINS_PER_SIDE));
  split.outlier_step = split.bin_width * std::max(1.0, widening);

  if (below) split.lower_edges = outward_edges(*lo, *out_lo, split.outlier_step, -1);
  if (above) split.upper_edges = outward_edges(*hi, *out_hi, split.outlier_step, +1);
  return split;
}

}  // namespace morvane
