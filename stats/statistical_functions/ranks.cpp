#include "stats/statistical_functions/ranks.h"

#include <algorithm>
#include <numeric>

namespace morvane {

Ranking average_ranks(std::span<const double> values) {
  const size_t n = values.size();
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return values[a] < values[b]; });
  Ranking out;
  out.ranks.resize(n);
  for (size_t start = 0; start < n;) {
    size_t end = start + 1;
    while (end < n && values[order[end]] == values[order[start]]) ++end;
    // Positions start..end-1 hold equal values: ranks start+1..end, mean (start + 1 + end) / 2.
    const double rank = (static_cast<double>(start + 1) + static_cast<double>(end)) / 2;
    for (size_t k = start; k < end; ++k) out.ranks[order[k]] = rank;
    const double t = static_cast<double>(end - start);
    out.tie_term += t * t * t - t;
    start = end;
  }
  return out;
}

}  // namespace morvane
