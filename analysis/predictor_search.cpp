/*
 * Hands variables to the column-based predictor search and turns the indices it returns back into
 * variables. The progress callback checks for a stop and posts one token per finished step, and a
 * last token follows the final model. predictor_search_steps gives the matching total.
 */
#include "analysis/predictor_search.h"

#include <algorithm>
#include <stdexcept>

#include "stats/predictors/selection_methods.h"

namespace morvane {

PredictorSearchResult find_best_predictors(const Statvar& outcome, const std::vector<StatvarPtr>& predictors,
                                           int top_k, int explain_k, uint32_t random_state,
                                           const WorkerControl& control, bool keep_derived) {
  std::vector<predictors::SearchVariable> candidates;
  candidates.reserve(predictors.size());
  for (const auto& p : predictors) {
    if (!p) throw std::invalid_argument("A predictor variable is missing (null).");
    // Keeps the address of the column, so the variables must stay alive and unchanged until the
    // search returns.
    candidates.push_back({p->name, &p->data});
  }
  control.throw_if_stopped();
  PredictorSearch search = search_best_predictors(
      {outcome.name, &outcome.data}, candidates, top_k, explain_k, random_state, [&](size_t done, size_t) {
        control.throw_if_stopped();
        if (done > 0) control.post();
      }, keep_derived);
  control.post();  // the final model
  PredictorSearchResult result;
  // The indices fit the input list because no predictor is skipped above: a null one throws.
  for (size_t p : search.best_predictors) result.best_predictors.push_back(predictors[p]);
  // Moves only the TestResult part; the indices were read before it.
  static_cast<TestResult&>(result) = std::move(search);
  return result;
}

int predictor_search_steps(const Statvar&) {
  using predictors::Task;
  const size_t methods = std::max(predictors::selection_methods(Task::Classification).size(),
                                  predictors::selection_methods(Task::Regression).size());
  return static_cast<int>(methods) + 1;
}

}  // namespace morvane
