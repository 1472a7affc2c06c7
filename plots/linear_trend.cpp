/*
 * Fits a straight line by least squares and gives the uncertainty of its mean prediction along a
 * grid. linear_trend takes slope, intercept and residual spread from sums about the means, then
 * walks the points of even_grid, adding one entry per point to each list, so an index means the
 * same x throughout the band.
 */
#include "plots/linear_trend.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <boost/math/distributions/students_t.hpp>

namespace morvane {

namespace {

double mean_of(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return sum / static_cast<double>(v.size());
}

}  // namespace

std::vector<double> even_grid(double first, double last, int count) {
  std::vector<double> grid(count);
  const double step = count > 1 ? (last - first) / (count - 1) : 0.0;
  for (int i = 0; i < count; ++i) grid[i] = first + i * step;
  // Set outright, because first plus the summed steps may round to a value beside last.
  if (count > 1) grid.back() = last;
  return grid;
}

TrendBand linear_trend(const std::vector<double>& x, const std::vector<double>& y, int grid_points,
                       double level) {
  if (x.size() != y.size()) throw std::invalid_argument("x and y differ in length");
  const size_t n = x.size();
  // Two pairs would leave n - 2 = 0 degrees of freedom to divide by.
  if (n < 3) throw std::invalid_argument("a trend line needs at least three pairs of values");
  const double mx = mean_of(x), my = mean_of(y);
  double sxx = 0, sxy = 0;
  for (size_t i = 0; i < n; ++i) {
    sxx += (x[i] - mx) * (x[i] - mx);
    sxy += (x[i] - mx) * (y[i] - my);
  }
  if (!(sxx > 0)) throw std::invalid_argument("a trend line needs at least two different x values");
  const double slope = sxy / sxx, intercept = my - slope * mx;
  double rss = 0;
  for (size_t i = 0; i < n; ++i) {
    const double r = y[i] - (intercept + slope * x[i]);
    rss += r * r;
  }
  const double df = static_cast<double>(n - 2);
  const double s = std::sqrt(rss / df);
  // The band is two-sided: level 0.95 asks for the 0.975 quantile.
  const double t = boost::math::quantile(boost::math::students_t(df), 0.5 + level / 2);

  const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
  TrendBand band;
  band.x = even_grid(*lo, *hi, grid_points);
  for (double g : band.x) {
    const double fit = intercept + slope * g;
    // Narrowest at the mean of x, where it is t * s / sqrt(n).
    const double half = t * s * std::sqrt(1.0 / n + (g - mx) * (g - mx) / sxx);
    band.fit.push_back(fit);
    band.lower.push_back(fit - half);
    band.upper.push_back(fit + half);
  }
  return band;
}

}  // namespace morvane
