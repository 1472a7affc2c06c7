#include "analysis/predictor_search.h"

#include <stdexcept>

namespace morvane {

PredictorSearchResult find_best_predictors(const Statvar& outcome, const std::vector<StatvarPtr>& predictors,
                                           int top_k, int explain_k, uint32_t random_state) {
  std::vector<predictors::SearchVariable> candidates;
  candidates.reserve(predictors.size());
  for (const auto& p : predictors) {
    if (!p) throw std::invalid_argument("A predictor variable is missing (null).");
    candidates.push_back({p->name, &p->data});
  }
  PredictorSearch search =
      search_best_predictors({outcome.name, &outcome.data}, candidates, top_k, explain_k, random_state);
  PredictorSearchResult result;
  for (size_t p : search.best_predictors) result.best_predictors.push_back(predictors[p]);
  static_cast<TestResult&>(result) = std::move(search);
  return result;
}

}  // namespace morvane
