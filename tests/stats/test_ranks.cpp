// Ranks of sorted samples by merging, and ranks computed in place: the same ranks and tie
// term as ranking by sorting values beside their positions.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "stats/statistical_functions/ranks.h"

using namespace morvane;

namespace {

void expect_merge_matches_sort(std::vector<std::vector<double>> lists) {
  std::vector<double> all;
  for (auto& list : lists) {
    std::sort(list.begin(), list.end());
    all.insert(all.end(), list.begin(), list.end());
  }
  const std::vector<std::span<const double>> spans(lists.begin(), lists.end());
  const Ranking merged = average_ranks_of_sorted(spans);
  const Ranking sorted = average_ranks(all);
  EXPECT_EQ(merged.ranks, sorted.ranks);
  EXPECT_EQ(merged.tie_term, sorted.tie_term);
  // Ranked where they stand, in their own order.
  std::vector<double> in_place;
  for (const auto& list : lists) in_place.insert(in_place.end(), list.rbegin(), list.rend());
  const Ranking reference = average_ranks(in_place);
  EXPECT_EQ(rank_in_place(in_place), reference.tie_term);
  EXPECT_EQ(in_place, reference.ranks);
}

TEST(Ranks, MergedSortedListsRankAsTheirConcatenation) {
  // Ties within and across lists, an empty list, one value, all values equal.
  expect_merge_matches_sort({{3, 1, 2, 2}, {}, {2, 5, 1}, {4}});
  expect_merge_matches_sort({{7, 7, 7}, {7}, {7, 7}});
  expect_merge_matches_sort({{-0.0, 0.0, -1}, {0.0}});
  expect_merge_matches_sort({{}});
  std::mt19937 generator(3);
  std::uniform_int_distribution<int> coarse(0, 40);
  std::vector<std::vector<double>> lists(6);
  for (auto& list : lists)
    for (int i = 0; i < 500; ++i) list.push_back(coarse(generator) / 4.0);
  expect_merge_matches_sort(lists);
  EXPECT_TRUE(average_ranks_of_sorted({}).ranks.empty());
}

}  // namespace
