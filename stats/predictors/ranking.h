#pragma once
// One selection method's ranking of the encoded features.

#include <string>
#include <vector>

namespace morvane::predictors {

struct RankedFeature {
  size_t feature;  // position in the encoded matrix
  int rank;        // 1 = best
  double score;
};

struct Ranking {
  std::string method;                  // the method's label
  std::vector<RankedFeature> entries;  // every encoded feature, best first
};

// Orders all features by score, highest first; equal scores keep the encoded order and an
// undefined (NaN) score ranks below every defined one.
Ranking _rank_from_scores(const std::string& method, const std::vector<double>& scores);

}  // namespace morvane::predictors
