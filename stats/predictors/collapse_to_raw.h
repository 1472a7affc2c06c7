#pragma once
// From encoded features back to the predictor variables they encode.

#include <vector>

#include "stats/predictors/feature_encoding.h"

namespace morvane::predictors {

// The predictors (input positions) of `features`, in order, each listed the first time one
// of its features comes up. A feature belongs to the predictor that produced it, so a
// numeric predictor named like "sex_score" stays itself beside a categorical "sex".
std::vector<size_t> _collapse_to_raw(const std::vector<size_t>& features, const EncodedFeatures& encoded);

}  // namespace morvane::predictors
