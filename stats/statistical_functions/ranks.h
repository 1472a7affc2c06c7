#pragma once
// Ranks for the rank-based tests.

#include <span>
#include <vector>

namespace morvane {

struct Ranking {
  std::vector<double> ranks;  // 1-based; tied values share the mean of their ranks
  double tie_term = 0;        // sum over groups of tied values of t^3 - t
  bool has_ties() const { return tie_term > 0; }
};

// Average ranks of `values` in their order, as scipy.stats.rankdata(method="average").
Ranking average_ranks(std::span<const double> values);

// Replaces each value by its average rank, as average_ranks gives it, with no second list of
// ranks; the tie term is returned. Fewer than 2^32 values.
double rank_in_place(std::vector<double>& values);

// average_ranks of the lists one after another, each list ascending: merged rather than
// sorted, so samples sorted once serve their ranks and their order statistics alike.
Ranking average_ranks_of_sorted(std::span<const std::span<const double>> lists);

}  // namespace morvane
