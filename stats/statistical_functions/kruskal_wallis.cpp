/*
 * Computes H from rank sums. The first overload ranks the pooled values and passes them to the
 * second, which does the arithmetic for callers that already hold a ranking.
 */
#include "stats/statistical_functions/kruskal_wallis.h"

#include <limits>

#include "stats/statistical_functions/distributions.h"
#include "stats/statistical_functions/ranks.h"

namespace morvane {

KruskalWallisTest kruskal_wallis(const std::vector<std::vector<double>>& groups) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> all;
  for (const auto& g : groups) {
    if (g.empty()) return {kNaN, kNaN};
    all.insert(all.end(), g.begin(), g.end());
  }
  return kruskal_wallis(groups, average_ranks(all));
}

KruskalWallisTest kruskal_wallis(const std::vector<std::vector<double>>& groups, const Ranking& ranking) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  // Checked here too, since callers can enter directly and the loop below divides by each group's
  // size.
  for (const auto& g : groups)
    if (g.empty()) return {kNaN, kNaN};
  const double n = static_cast<double>(ranking.ranks.size());
  const auto& ranks = ranking.ranks;
  double sum_of_squares = 0;  // sum over groups of (rank sum)^2 / n_i
  // Runs on across groups without a reset, so the ranks must follow the groups' order: sizes 2 and
  // 3 use ranks 0-1, then 2-4.
  size_t next = 0;
  for (const auto& g : groups) {
    double rank_sum = 0;
    for (size_t i = 0; i < g.size(); ++i) rank_sum += ranks[next++];
    sum_of_squares += rank_sum * rank_sum / static_cast<double>(g.size());
  }
  const double tie_correction = 1 - ranking.tie_term / (n * n * n - n);
  // Groups {1, 2} and {3, 4} have rank sums 3 and 7, so 0.6 * 29 - 15 gives H = 2.4 without ties.
  const double h = (12 / (n * (n + 1)) * sum_of_squares - 3 * (n + 1)) / tie_correction;
  const double df = static_cast<double>(groups.size()) - 1;
  return {h, dist::chi2_sf(h, df)};
}

}  // namespace morvane
