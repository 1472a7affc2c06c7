#include "stats/statistical_functions/ranks.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <queue>
#include <utility>

namespace morvane {

Ranking average_ranks(std::span<const double> values) {
  const size_t n = values.size();
  // Values sorted beside their positions: the sort moves contiguous pairs instead of chasing
  // positions into the values.
  std::vector<std::pair<double, size_t>> sorted(n);
  for (size_t i = 0; i < n; ++i) sorted[i] = {values[i], i};
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  Ranking out;
  out.ranks.resize(n);
  for (size_t start = 0; start < n;) {
    size_t end = start + 1;
    while (end < n && sorted[end].first == sorted[start].first) ++end;
    // Positions start..end-1 hold equal values: ranks start+1..end, mean (start + 1 + end) / 2.
    const double rank = (static_cast<double>(start + 1) + static_cast<double>(end)) / 2;
    for (size_t k = start; k < end; ++k) out.ranks[sorted[k].second] = rank;
    const double t = static_cast<double>(end - start);
    out.tie_term += t * t * t - t;
    start = end;
  }
  return out;
}

double rank_in_place(std::vector<double>& values) {
  const size_t n = values.size();
  std::vector<std::pair<double, uint32_t>> sorted(n);  // positions fit 32 bits: 12 bytes a value
  for (size_t i = 0; i < n; ++i) sorted[i] = {values[i], static_cast<uint32_t>(i)};
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  double tie_term = 0;
  for (size_t start = 0; start < n;) {
    size_t end = start + 1;
    while (end < n && sorted[end].first == sorted[start].first) ++end;
    const double rank = (static_cast<double>(start + 1) + static_cast<double>(end)) / 2;
    for (size_t k = start; k < end; ++k) values[sorted[k].second] = rank;
    const double t = static_cast<double>(end - start);
    tie_term += t * t * t - t;
    start = end;
  }
  return tie_term;
}

Ranking average_ranks_of_sorted(std::span<const std::span<const double>> lists) {
  std::vector<size_t> offset(lists.size() + 1, 0);
  for (size_t g = 0; g < lists.size(); ++g) offset[g + 1] = offset[g] + lists[g].size();
  const size_t n = offset.back();
  Ranking out;
  out.ranks.resize(n);
  // The heads of the lists, smallest value first; each entry is (value, list).
  using Head = std::pair<double, size_t>;
  std::priority_queue<Head, std::vector<Head>, std::greater<Head>> heads;
  std::vector<size_t> next(lists.size(), 0);
  for (size_t g = 0; g < lists.size(); ++g)
    if (!lists[g].empty()) heads.push({lists[g][0], g});
  // Positions (in the lists' concatenation) of the current run of equal values.
  std::vector<size_t> run;
  size_t rank_start = 0;  // values ranked so far
  const auto close_run = [&] {
    const size_t end = rank_start + run.size();
    const double rank = (static_cast<double>(rank_start + 1) + static_cast<double>(end)) / 2;
    for (size_t position : run) out.ranks[position] = rank;
    const double t = static_cast<double>(run.size());
    out.tie_term += t * t * t - t;
    rank_start = end;
    run.clear();
  };
  double run_value = 0;
  while (!heads.empty()) {
    const auto [value, g] = heads.top();
    heads.pop();
    if (!run.empty() && !(value == run_value)) close_run();
    run_value = value;
    run.push_back(offset[g] + next[g]);
    if (++next[g] < lists[g].size()) heads.push({lists[g][next[g]], g});
  }
  if (!run.empty()) close_run();
  return out;
}

}  // namespace morvane
