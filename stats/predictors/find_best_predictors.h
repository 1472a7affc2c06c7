#pragma once
// The best-predictor finder: ranks candidate predictors of an outcome by several selection
// methods, builds a consensus from how often and how high each is ranked, reviews the chosen
// predictors for collinearity, cross-validates a simple final model on them, and writes a
// detailed result text and a short report.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "stats/predictors/predictor_rows.h"
#include "stats/statistical_functions/test_result.h"

namespace morvane {

namespace predictors {
// Told before each long step of a search how many of how many steps are done; it may throw
// to abandon the search (a stop requested by the user).
using StepHook = std::function<void(size_t done, size_t total)>;
}  // namespace predictors

struct PredictorSearch : TestResult {
  // Positions in the input list of at most `explain_k` predictors, in consensus order.
  std::vector<size_t> best_predictors;
};

// Always succeeds when it returns; `significant` stays empty. Throws (std::invalid_argument
// or std::runtime_error, with a message naming the problem) for an empty or ambiguous
// predictor list, an outcome without usable rows or with a single value, a predictor
// without values in those rows, negative `top_k` or `explain_k`, and a required model that
// cannot be fitted.
// A predictor that alone separates the outcome almost perfectly (derived_predictors.h) is
// named in the texts as probably derived from it and left out of the search, unless
// `keep_derived` is set or every predictor is such a one.
// The variables of an analysis go through `find_best_predictors` (analysis/predictor_search.h).
PredictorSearch search_best_predictors(const predictors::SearchVariable& outcome,
                                       const std::vector<predictors::SearchVariable>& predictors, int top_k = 20,
                                       int explain_k = 6, uint32_t random_state = 42,
                                       const predictors::StepHook& before_step = {}, bool keep_derived = false);

}  // namespace morvane
