#include "stats/statistical_functions/games_howell.h"

#include <cmath>
#include <numeric>
#include <stdexcept>

#include "stats/statistical_functions/studentized_range.h"
#include "stats/statistical_functions/welch_t_test.h"

namespace morvane {

namespace {

double mean_of(const std::vector<double>& g) {
  return std::accumulate(g.begin(), g.end(), 0.0) / static_cast<double>(g.size());
}

// Variance of the mean, s^2 / n with divisor n - 1 for s^2.
double variance_of_mean(const std::vector<double>& g) {
  const double m = mean_of(g), n = static_cast<double>(g.size());
  double squares = 0;
  for (double x : g) squares += (x - m) * (x - m);
  return squares / (n - 1) / n;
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
      const double mi = mean_of(groups[i]), mj = mean_of(groups[j]), diff = mi - mj;
      const double se = std::sqrt(variance_of_mean(groups[i]) + variance_of_mean(groups[j]));
      // Each pair has its own degrees of freedom, hence its own distribution.
      const StudentizedRange range(k, welch.df);
      const double half_width = range.quantile(0.95) / std::sqrt(2.0) * se;
      out.push_back({i, j, mi, mj, diff, range.sf(std::abs(welch.t) * std::sqrt(2.0)), diff - half_width,
                     diff + half_width});
    }
  return out;
}

}  // namespace morvane
