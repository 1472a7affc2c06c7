#include "stats/statistical_functions/ranks.h"

#include <algorithm>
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

}  // namespace morvane
