/*
 * Counts sorted values between ascending edges by subtracting two positions found by binary
 * search, and gives the middle of each bin for plotting.
 */
#include "plots/bin_counts.h"

#include <algorithm>

namespace morvane {

std::vector<int64_t> bin_counts(std::vector<double> values, const std::vector<double>& edges) {
  if (edges.size() < 2) return {};
  std::sort(values.begin(), values.end());
  // How many values lie below each edge; the last edge counts its own values as well.
  auto below = [&](double edge) {
    return std::lower_bound(values.begin(), values.end(), edge) - values.begin();
  };
  std::vector<int64_t> counts(edges.size() - 1);
  for (size_t i = 0; i + 1 < edges.size(); ++i) {
    const bool last = i + 2 == edges.size();
    // With values 0, 1, 2 and edges 0, 1, 2 the first bin gets 1 - 0 = 1; the last uses
    // upper_bound and gets 3 - 1 = 2, so the value 2 is not lost.
    const auto upto = last ? std::upper_bound(values.begin(), values.end(), edges[i + 1]) - values.begin()
                           : below(edges[i + 1]);
    counts[i] = upto - below(edges[i]);
  }
  return counts;
}

std::vector<double> bin_midpoints(const std::vector<double>& edges) {
  std::vector<double> mids;
  for (size_t i = 0; i + 1 < edges.size(); ++i) mids.push_back((edges[i] + edges[i + 1]) / 2);
  return mids;
}

}  // namespace morvane
