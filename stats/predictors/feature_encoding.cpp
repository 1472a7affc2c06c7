/*
 * Turns the aligned predictors into one matrix ready for model fitting, with a name and a source
 * predictor for each column. All predictors are checked before any work starts. The numeric ones
 * then form a single block and each categorical one a block of its own, and the blocks are copied
 * side by side at the end. Names and sources are appended in the same order as the blocks, which
 * is what ties entry i to column i.
 */
#include "stats/predictors/feature_encoding.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "stats/ml/preprocessing.h"

namespace morvane::predictors {
namespace {

bool has_infinite_value(const AlignedPredictor& p) {
  return std::any_of(p.numbers.begin(), p.numbers.end(), [](double x) { return std::isinf(x); });
}

bool has_present_value(const AlignedPredictor& p) {
  return p.numeric ? std::any_of(p.numbers.begin(), p.numbers.end(), [](double x) { return !std::isnan(x); })
                   : std::any_of(p.values.begin(), p.values.end(), [](const Value& v) { return !is_missing(v); });
}

// The numeric predictors side by side, NaN where missing.
Eigen::MatrixXd numeric_matrix(const std::vector<const AlignedPredictor*>& numeric, Eigen::Index rows) {
  // Each predictor's numbers must hold at least `rows` values, since the map reads that many
  // straight from its buffer.
  Eigen::MatrixXd x(rows, static_cast<Eigen::Index>(numeric.size()));
  for (size_t j = 0; j < numeric.size(); ++j)
    x.col(static_cast<Eigen::Index>(j)) = Eigen::Map<const Eigen::VectorXd>(numeric[j]->numbers.data(), rows);
  return x;
}

}  // namespace

EncodedFeatures encode_features(const std::vector<AlignedPredictor>& predictors, size_t rows) {
  for (const AlignedPredictor& p : predictors) {
    // Without a present value there is no median or most frequent category to fill the gaps with.
    if (!has_present_value(p))
      throw std::invalid_argument("The predictor \"" + p.name + "\" has no value in the rows where the outcome is present.");
    if (has_infinite_value(p)) throw std::invalid_argument("The predictor \"" + p.name + "\" holds an infinite value.");
  }

  EncodedFeatures out;
  std::vector<const AlignedPredictor*> numeric;
  for (size_t p = 0; p < predictors.size(); ++p)
    if (predictors[p].numeric) {
      numeric.push_back(&predictors[p]);
      out.names.push_back(predictors[p].name);
      out.source.push_back(p);
    }
  const auto n = static_cast<Eigen::Index>(rows);
  // Imputation comes first so that the scaling is learned from complete columns.
  std::vector<Eigen::MatrixXd> blocks = {ml::standard_scale(ml::impute_median(numeric_matrix(numeric, n)))};

  for (size_t p = 0; p < predictors.size(); ++p) {
    if (predictors[p].numeric) continue;
    ml::OneHot encoding = ml::one_hot(ml::impute_most_frequent(predictors[p].values));
    // A categorical "group" with categories "a" and "b" adds "group_a" and "group_b", both with
    // the same source.
    for (const Value& category : encoding.categories) {
      out.names.push_back(predictors[p].name + "_" + to_text(category));
      out.source.push_back(p);
    }
    blocks.push_back(std::move(encoding.columns));
  }

  // The names fix the width, so it must equal the summed widths of the blocks.
  out.matrix.resize(n, static_cast<Eigen::Index>(out.names.size()));
  Eigen::Index column = 0;
  for (const Eigen::MatrixXd& block : blocks) {
    out.matrix.middleCols(column, block.cols()) = block;
    column += block.cols();
  }
  return out;
}

}  // namespace morvane::predictors
