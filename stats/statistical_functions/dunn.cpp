/*
 * Compares every pair of groups by their mean ranks in the pooled sample and returns a symmetric
 * matrix of p-values. The first overload pools and ranks the values, then hands over to the
 * second, which does the arithmetic.
 */
#include "stats/statistical_functions/dunn.h"

#include <cmath>

#include "stats/statistical_functions/distributions.h"
#include "stats/statistical_functions/ranks.h"

namespace morvane {

std::vector<std::vector<double>> dunn_p_values(const std::vector<std::vector<double>>& groups) {
  std::vector<double> all;
  for (const auto& g : groups) all.insert(all.end(), g.begin(), g.end());
  return dunn_p_values(groups, average_ranks(all));
}

std::vector<std::vector<double>> dunn_p_values(const std::vector<std::vector<double>>& groups, const Ranking& ranking) {
  const double n = static_cast<double>(ranking.ranks.size());
  const auto& ranks = ranking.ranks;

  std::vector<double> mean_rank;
  // One running index walks the pooled ranks, so they must be in the order of the groups and of
  // the values within each.
  size_t next = 0;
  for (const auto& g : groups) {
    double sum = 0;
    for (size_t i = 0; i < g.size(); ++i) sum += ranks[next++];
    mean_rank.push_back(sum / static_cast<double>(g.size()));
  }

  // Six values without ties give 6 * 7 / 12 = 3.5; one tied pair has T = 6 and lowers it by 6 / 60
  // to 3.4.
  const double variance_unit = n * (n + 1) / 12 - ranking.tie_term / (12 * (n - 1));
  const size_t k = groups.size();
  std::vector<std::vector<double>> p(k, std::vector<double>(k, 1.0));
  for (size_t i = 0; i < k; ++i)
    for (size_t j = i + 1; j < k; ++j) {
      const double scale = 1 / static_cast<double>(groups[i].size()) + 1 / static_cast<double>(groups[j].size());
      const double z = std::abs(mean_rank[i] - mean_rank[j]) / std::sqrt(variance_unit * scale);
      p[i][j] = p[j][i] = 2 * dist::normal_sf(z);
    }
  return p;
}

}  // namespace morvane
