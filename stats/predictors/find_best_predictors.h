#pragma once
// The best-predictor finder: ranks candidate predictors of an outcome by several selection
// methods, builds a consensus from how often and how high each is ranked, reviews the chosen
// predictors for collinearity, cross-validates a simple final model on them, and writes a
// detailed result text and a short report.

#include <cstdint>
#include <vector>

#include "data/statvar.h"
#include "stats/statistical_functions/test_result.h"

namespace morvane {

struct PredictorSearchResult : TestResult {
  // At most `explain_k` of the input predictors, in consensus order.
  std::vector<StatvarPtr> best_predictors;
};

// Always succeeds when it returns; `significant` stays empty. Throws (std::invalid_argument
// or std::runtime_error, with a message naming the problem) for an empty or ambiguous
// predictor list, an outcome without usable rows or with a single value, a predictor
// without values in those rows, negative `top_k` or `explain_k`, and a required model that
// cannot be fitted.
PredictorSearchResult find_best_predictors(const Statvar& outcome, const std::vector<StatvarPtr>& predictors,
                                           int top_k = 20, int explain_k = 6, uint32_t random_state = 42);

}  // namespace morvane
