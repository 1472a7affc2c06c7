/*
 * Maps each feature to its predictor through encoded.source, skipping predictors already listed;
 * an index beyond the end of source throws std::out_of_range.
 */
#include "stats/predictors/collapse_to_raw.h"

#include <algorithm>

namespace morvane::predictors {

std::vector<size_t> _collapse_to_raw(const std::vector<size_t>& features, const EncodedFeatures& encoded) {
  std::vector<size_t> predictors;
  for (size_t f : features) {
    const size_t p = encoded.source.at(f);
    if (std::find(predictors.begin(), predictors.end(), p) == predictors.end()) predictors.push_back(p);
  }
  return predictors;
}

}  // namespace morvane::predictors
