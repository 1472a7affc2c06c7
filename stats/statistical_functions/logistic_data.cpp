/*
 * Reduces an outcome and its predictors to their shared complete rows, then derives class codes
 * and model terms from them. One set of row positions feeds both halves, which keeps codes and
 * predictor values aligned. Non-numeric predictors are handed to the caller's coding function.
 */
#include "stats/statistical_functions/logistic_data.h"

#include <algorithm>
#include <stdexcept>

#include "stats/statistical_functions/category_codes.h"
#include "stats/statistical_functions/complete_rows.h"

namespace morvane {

LogisticData prepare_logistic_data(const Column& outcome, const std::vector<Column>& predictors,
                                   const std::vector<std::string>& names, const CategoricalCoding& coding) {
  if (predictors.size() != names.size())
    throw std::invalid_argument("The predictors and their names differ in number.");
  if (predictors.empty()) throw std::invalid_argument("A regression needs at least one predictor.");
  // The outcome goes first, so its positions are at index 0 and those of predictor i at i + 1.
  std::vector<const Column*> columns{&outcome};
  for (const auto& p : predictors) columns.push_back(&p);
  const CompleteRows rows = complete_rows(columns);

  LogisticData out;
  std::vector<Value> outcomes;
  outcomes.reserve(rows.size());
  for (size_t p : rows.positions.at(0)) outcomes.push_back(outcome.at(p));
  std::vector<Value> ascending = outcomes;
  std::sort(ascending.begin(), ascending.end(), value_less);
  ascending.erase(std::unique(ascending.begin(), ascending.end(), value_equal), ascending.end());
  // Rows are coded by place in the ascending list, then renumbered into display order.
  const std::vector<size_t> order = chosen_first(ascending, outcome.category_order());
  // This inverts the order: if c is chosen first among a, b, c, order is {2, 0, 1} and place is
  // {1, 2, 0}, so a row holding c is found at 2 and coded 0.
  const std::vector<size_t> place = places_in(order);
  out.codes.reserve(outcomes.size());
  for (const Value& v : outcomes)
    out.codes.push_back(static_cast<int>(
        place[static_cast<size_t>(std::lower_bound(ascending.begin(), ascending.end(), v, value_less) - ascending.begin())]));
  // Consumes the sorted list, so it must come after the loop that searches it.
  out.categories = permuted(std::move(ascending), order);

  for (size_t i = 0; i < predictors.size(); ++i) {
    if (predictors[i].is_numeric())
      out.predictors.push_back(NumericPredictor{names[i], rows.numbers(predictors[i], i + 1)});
    else
      out.predictors.push_back(coding(names[i], rows.texts(predictors[i], i + 1), predictors[i].category_order()));
  }
  return out;
}

}  // namespace morvane
