#pragma once
// Dunn's test: pairwise comparisons of mean ranks after a Kruskal-Wallis test.
//
// All values are ranked together (average ranks for ties); for groups i and j
//   z = (mean rank i - mean rank j) / sqrt((N (N + 1) / 12 - T / (12 (N - 1))) (1/n_i + 1/n_j)),
// T = sum of t^3 - t over the runs of tied values, and p = 2 P(Z > |z|) (Dunn 1964, the form
// of scikit-posthocs' posthoc_dunn). The p-values are not adjusted.

#include <vector>

#include "stats/statistical_functions/ranks.h"

namespace morvane {

// The symmetric k x k matrix of two-sided p-values (1 on the diagonal).
std::vector<std::vector<double>> dunn_p_values(const std::vector<std::vector<double>>& groups);

// The same with the groups' values already ranked together, group after group.
std::vector<std::vector<double>> dunn_p_values(const std::vector<std::vector<double>>& groups, const Ranking& ranking);

}  // namespace morvane
