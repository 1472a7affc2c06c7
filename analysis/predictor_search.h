#pragma once
// The best-predictor finder over variables: the search of stats/predictors on the variables'
// names and columns, its best predictors handed back as the variables themselves.

#include <cstdint>
#include <vector>

#include "analysis/progress.h"
#include "analysis/statvar.h"
#include "stats/predictors/find_best_predictors.h"

namespace morvane {

struct PredictorSearchResult : TestResult {
  // At most `explain_k` of the input predictors, in consensus order.
  std::vector<StatvarPtr> best_predictors;
};

// Throws as `search_best_predictors` does, and for a null variable. Posts one token to the
// control's queue per step of the search (predictor_search_steps of them in all) and throws
// WorkStopped at the next step once a stop is requested. `keep_derived` keeps predictors that
// look derived from the outcome in the consensus.
PredictorSearchResult find_best_predictors(const Statvar& outcome, const std::vector<StatvarPtr>& predictors,
                                           int top_k = 20, int explain_k = 6, uint32_t random_state = 42,
                                           const WorkerControl& control = {}, bool keep_derived = false);

// The number of steps a search of this outcome reports: one per ranking method and one for
// the final model.
int predictor_search_steps(const Statvar& outcome);

}  // namespace morvane
