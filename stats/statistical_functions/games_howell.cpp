/*
 * Compares the groups two at a time and returns one row per pair. For a pair, Welch's test
 * supplies t and the degrees of freedom, while the group means and variances of the mean give the
 * difference and its standard error. The p-value and the interval both come from one studentized
 * range distribution over k groups, so they rest on the same reference.
 */
#include "stats/statistical_functions/games_howell.h"

#include <cmath>
#include <stdexcept>

#include "stats/statistical_functions/moments.h"
#include "stats/statistical_functions/studentized_range.h"
#include "stats/statistical_functions/welch_t_test.h"

namespace morvane {

namespace {

// Mean and the variance of the mean, s^2 / n.
MeanVariance mean_and_variance_of_mean(const std::vector<double>& g) {
  MeanVariance m = mean_and_variance(g);
  m.variance /= static_cast<double>(g.size());
  return m;
}

}  // namespace

std::vector<GamesHowellComparison> games_howell(const std::vector<std::vector<double>>& groups) {
  if (groups.size() < 2) throw std::invalid_argument("The Games-Howell test needs at least 2 groups.");
  for (const auto& g : groups)
    if (g.size() < 2) throw std::invalid_argument("The Games-Howell test needs at least 2 values in every group.");
  const int k = static_cast<int>(groups.size());
  std::vector<GamesHowellComparison> out;
  for (size_t i = 0; i < groups.size(); ++i)
    for (size_t j = i + 1; j < groups.size(); ++j) {
      const WelchT welch = welch_t_test(groups[i], groups[j]);
      const MeanVariance a = mean_and_variance_of_mean(groups[i]), b = mean_and_variance_of_mean(groups[j]);
      const double diff = a.mean - b.mean, se = std::sqrt(a.variance + b.variance);
      // Each pair has its own degrees of freedom, hence its own distribution.
      const StudentizedRange range(k, welch.df);
      // The quantile is on the q scale, which is sqrt 2 times the t scale, so it is divided here
      // while t is multiplied below.
      const double half_width = range.quantile(0.95) / std::sqrt(2.0) * se;
      out.push_back({i, j, a.mean, b.mean, diff, se, range.sf(std::abs(welch.t) * std::sqrt(2.0)), diff - half_width,
                     diff + half_width});
    }
  return out;
}

}  // namespace morvane
