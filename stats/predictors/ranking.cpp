/*
 * Turns one method's scores into ranks by sorting feature positions rather than the scores.
 */
#include "stats/predictors/ranking.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace morvane::predictors {

Ranking _rank_from_scores(const std::string& method, const std::vector<double>& scores) {
  std::vector<size_t> order(scores.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    // NaN compares false with everything, so without this test the comparator would not be a valid
    // ordering. Scores 0.2, NaN, 0.5 give features 2, 0, 1.
    if (std::isnan(scores[b])) return !std::isnan(scores[a]);
    return scores[a] > scores[b];
  });
  Ranking ranking{method, {}};
  ranking.entries.reserve(order.size());
  for (size_t i = 0; i < order.size(); ++i)
    ranking.entries.push_back({order[i], static_cast<int>(i) + 1, scores[order[i]]});
  return ranking;
}

}  // namespace morvane::predictors
