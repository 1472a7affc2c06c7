#pragma once
// The Kruskal-Wallis H test over k groups with average ranks for ties and the tie-corrected
// statistic, as scipy.stats.kruskal.

#include <vector>

#include "stats/statistical_functions/ranks.h"

namespace morvane {

struct KruskalWallisTest {
  double h;  // NaN when every value is tied or a group is empty
  double p;  // from chi-squared with k - 1 degrees of freedom
};

KruskalWallisTest kruskal_wallis(const std::vector<std::vector<double>>& groups);

// The same with the groups' values already ranked together, group after group.
KruskalWallisTest kruskal_wallis(const std::vector<std::vector<double>>& groups, const Ranking& ranking);

}  // namespace morvane
