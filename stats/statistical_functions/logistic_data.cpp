/*
 * Combines outcome and predictors into complete rows, codes each outcome as its position among the
 * sorted distinct values, and converts each predictor to a model input. Codes and predictor values
 * follow the same row order.
 */
#include "stats/statistical_functions/logistic_data.h"

#include <algorithm>
#include <stdexcept>

#include "stats/statistical_functions/complete_rows.h"

namespace morvane {

LogisticData prepare_logistic_data(const Column& outcome, const std::vector<Column>& predictors,
                                   const std::vector<std::string>& names, const CategoricalCoding& coding) {
  if (predictors.size() != names.size())
    throw std::invalid_argument("The predictors and their names differ in number.");
  if (predictors.empty()) throw std::invalid_argument("A regression needs at least one predictor.");
  // The outcome is column 0, so predictor i is column i + 1 below.
  std::vector<const Column*> columns{&outcome};
  for (const auto& p : predictors) columns.push_back(&p);
  const CompleteRows rows = complete_rows(columns);

  LogisticData out;
  std::vector<Value> outcomes;
  outcomes.reserve(rows.size());
  for (size_t p : rows.positions.at(0)) outcomes.push_back(outcome.at(p));
  out.categories = outcomes;
  // unique drops just neighbouring duplicates, and the binary search below needs the same order.
  std::sort(out.categories.begin(), out.categories.end(), value_less);
  out.categories.erase(std::unique(out.categories.begin(), out.categories.end(), value_equal), out.categories.end());
  out.codes.reserve(outcomes.size());
  // Each value is known to be in the list, so lower_bound finds its exact position: outcomes b, a,
  // b give categories a, b and codes 1, 0, 1.
  for (const Value& v : outcomes)
    out.codes.push_back(static_cast<int>(std::lower_bound(out.categories.begin(), out.categories.end(), v, value_less) -
                                         out.categories.begin()));

  for (size_t i = 0; i < predictors.size(); ++i) {
    if (predictors[i].is_numeric())
      out.predictors.push_back(NumericPredictor{names[i], rows.numbers(predictors[i], i + 1)});
    else
      out.predictors.push_back(coding(names[i], rows.texts(predictors[i], i + 1)));
  }
  return out;
}

}  // namespace morvane
