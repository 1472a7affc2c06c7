/*
 * Compares the spread of the group means with the spread inside the groups: the first pass counts
 * and sums the values, which settles the undefined cases and the grand mean, and the second
 * gathers both sums of squares for F.
 */
#include "stats/statistical_functions/one_way_anova.h"

#include <cmath>
#include <limits>
#include <numeric>

#include "stats/statistical_functions/distributions.h"
#include "stats/statistical_functions/moments.h"

namespace morvane {

OneWayAnova one_way_anova(const std::vector<std::vector<double>>& groups) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  double n = 0, total = 0;
  bool empty_group = false;
  for (const auto& g : groups) {
    n += static_cast<double>(g.size());
    total += std::accumulate(g.begin(), g.end(), 0.0);
    empty_group = empty_group || g.empty();
  }
  const double k = static_cast<double>(groups.size());
  OneWayAnova out{kNaN, kNaN, k - 1, n - k};
  // Leaves before total / n can divide by zero; f and p stay NaN, but the degrees of freedom are
  // already filled in.
  if (empty_group || k < 2 || out.df_within < 1) return out;

  const double grand_mean = total / n;
  double between = 0, within = 0;
  for (const auto& g : groups) {
    const double m = mean_and_variance(g).mean;
    between += static_cast<double>(g.size()) * (m - grand_mean) * (m - grand_mean);
    for (double x : g) within += (x - m) * (x - m);
  }
  // Groups {1, 2} and {3, 4} have grand mean 2.5, between 4 and within 1, so F = (4 / 1) / (1 / 2)
  // = 8.
  out.f = (between / out.df_between) / (within / out.df_within);  // inf or NaN when within is 0
  out.p = std::isinf(out.f) ? 0.0 : dist::f_sf(out.f, out.df_between, out.df_within);
  return out;
}

}  // namespace morvane
