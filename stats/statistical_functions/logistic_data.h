#pragma once
// The rows a logistic regression fits: the outcome's categories with each row's class, and
// the predictors as model inputs.
//
// Outcome and predictors are combined by row label and every row missing a value is left
// out. The outcome's categories are its distinct values in ascending order (numbers before
// texts, as value_less orders them), those of its chosen order of categories first. A numeric predictor (integer, floating point or boolean)
// enters by its values; any other becomes categorical, coded as the caller's `coding` says.

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "data/column.h"
#include "stats/statistical_functions/design_matrix.h"

namespace morvane {

struct LogisticData {
  std::vector<Value> categories;  // in display order
  std::vector<int> codes;         // per row, a position in `categories`
  std::vector<Predictor> predictors;

  size_t rows() const { return codes.size(); }
};

// Builds the categorical term of the predictor `name` from its texts on the kept rows and the
// predictor column's chosen order of categories (empty for none).
using CategoricalCoding = std::function<CategoricalPredictor(const std::string& name, std::span<const std::string> texts,
                                                             std::span<const std::string> chosen)>;

// Throws std::invalid_argument when the predictors and names differ in number or there is no
// predictor.
LogisticData prepare_logistic_data(const Column& outcome, const std::vector<Column>& predictors,
                                   const std::vector<std::string>& names, const CategoricalCoding& coding);

}  // namespace morvane
