#pragma once
// The Kruskal-Wallis H test over k groups with average ranks for ties and the tie-corrected
// statistic, as scipy.stats.kruskal.

#include <vector>

namespace morvane {

struct KruskalWallisTest {
  double h;  // NaN when every value is tied or a group is empty
  double p;  // from chi-squared with k - 1 degrees of freedom
};

KruskalWallisTest kruskal_wallis(const std::vector<std::vector<double>>& groups);

}  // namespace morvane
