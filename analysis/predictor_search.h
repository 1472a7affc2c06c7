#pragma once
// The best-predictor finder over variables: the search of stats/predictors on the variables'
// names and columns, its best predictors handed back as the variables themselves.

#include <cstdint>
#include <vector>

#include "analysis/statvar.h"
#include "stats/predictors/find_best_predictors.h"

namespace morvane {

struct PredictorSearchResult : TestResult {
  // At most `explain_k` of the input predictors, in consensus order.
  std::vector<StatvarPtr> best_predictors;
};

// Throws as `search_best_predictors` does, and for a null variable.
PredictorSearchResult find_best_predictors(const Statvar& outcome, const std::vector<StatvarPtr>& predictors,
                                           int top_k = 20, int explain_k = 6, uint32_t random_state = 42);

}  // namespace morvane
