#pragma once
// The Games-Howell test: pairwise comparisons of group means without assuming equal
// variances or sizes. Each pair gets Welch's standard error and degrees of freedom, and its
// t is referred to the studentized range distribution for all k groups (q = t sqrt 2).

#include <cstddef>
#include <vector>

namespace morvane {

struct GamesHowellComparison {
  size_t first, second;  // group positions, first < second
  double mean_first, mean_second;
  double diff;           // mean_first - mean_second
  double std_err;        // Welch's: sqrt(s_first^2 / n_first + s_second^2 / n_second)
  double p;
  double ci_low, ci_high;  // simultaneous 95 % interval of diff
};

// Every pair (i, j), i < j. Throws std::invalid_argument for fewer than 2 groups or a group
// of fewer than 2 values.
std::vector<GamesHowellComparison> games_howell(const std::vector<std::vector<double>>& groups);

}  // namespace morvane
