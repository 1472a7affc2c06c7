#include "stats/statistical_functions/games_howell.h"

#include <cmath>
#include <numeric>
#include <stdexcept>

#include "stats/statistical_functions/studentized_range.h"
#include "stats/statistical_functions/welch_t.h"

namespace morvane {

namespace {

double mean_of(const std::vector<double>& g) {
  return std::accumulate(g.begin(), g.end(), 0.0) / static_cast<double>(g.size());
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
      const WelchTTest welch = welch_t_test(groups[i], groups[j]);
      const double mi = mean_of(groups[i]), mj = mean_of(groups[j]), diff = mi - mj;
      // Each pair has its own degrees of freedom, hence its own distribution.
      const StudentizedRange range(k, welch.df);
      const double half_width = range.quantile(0.95) / std::sqrt(2.0) * welch.se;
      out.push_back({i, j, mi, mj, diff, range.sf(std::abs(welch.t) * std::sqrt(2.0)), diff - half_width,
                     diff + half_width});
    }
  return out;
}

}  // namespace morvane
