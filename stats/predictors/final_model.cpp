/*
 * Measures how well a linear model predicts the outcome from the encoded features, and fits the
 * coefficients that describe their effects. Regression outcomes go to ridge, classes to L2
 * logistic regression. cross_validate fits on the training rows of each fold and scores on its
 * test rows, with the metric that metric_for picks from the outcome. effect_coefficients instead
 * fits once on all rows. Failures that throw during a fit do not reach the caller: they become a
 * NaN score or an empty result.
 */
#include "stats/predictors/final_model.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <vector>

#include "stats/ml/cross_validation.h"
#include "stats/ml/logistic_l2.h"
#include "stats/ml/metrics.h"
#include "stats/ml/ridge.h"

namespace morvane::predictors {
namespace {

// Binary outcomes need this many rows before the ROC curve's area is worth reporting.
constexpr size_t kMinRowsForAuc = 30;

template <class T>
std::vector<T> pick(const std::vector<T>& v, const std::vector<int>& rows) {
  std::vector<T> out;
  out.reserve(rows.size());
  for (int r : rows) out.push_back(v[static_cast<size_t>(r)]);
  return out;
}

Eigen::MatrixXd pick_rows(const Eigen::MatrixXd& x, const std::vector<int>& rows) { return x(rows, Eigen::all); }
Eigen::VectorXd pick_rows(const Eigen::VectorXd& y, const std::vector<int>& rows) { return y(rows); }

double classification_score(const Eigen::MatrixXd& x, const Outcome& y, const std::string& metric,
                            const ml::Fold& fold) {
  const ml::LogisticFit fit = ml::logistic_l2(pick_rows(x, fold.train), pick(y.labels, fold.train), {.c = 1.0});
  const Eigen::MatrixXd test = pick_rows(x, fold.test);
  const std::vector<int> truth = pick(y.labels, fold.test);
  // Only the order of the scores matters for the area under the curve, so decision values serve
  // without conversion to probabilities.
  if (metric == "ROC AUC") return ml::roc_auc(truth, fit.decision_function(test).col(0));
  if (metric == "macro F1") return ml::macro_f1(truth, fit.predict(test));
  return ml::accuracy(truth, fit.predict(test));
}

double regression_score(const Eigen::MatrixXd& x, const Outcome& y, const ml::Fold& fold) {
  const ml::LinearFit fit = ml::ridge(pick_rows(x, fold.train), pick_rows(y.values, fold.train), 1.0);
  return fit.score(pick_rows(x, fold.test), pick_rows(y.values, fold.test));
}

}  // namespace

// One fold per 20 rows, held between 2 and 5: 59 rows give 2, 60 give 3, and 100 or more give 5.
int fold_count(size_t rows) { return std::min(5, std::max(2, static_cast<int>(rows / 20))); }

// A binary outcome gets "ROC AUC" from 30 rows on and "Accuracy" at 29 or fewer; "macro F1" is for
// three or more classes.
std::string metric_for(const Outcome& y) {
  if (y.task == Task::Regression) return "R²";
  if (y.binary() && y.size() >= kMinRowsForAuc) return "ROC AUC";
  return y.class_count() > 2 ? "macro F1" : "Accuracy";
}

std::string model_name_for(const Outcome& y) {
  return y.task == Task::Regression ? "Ridge Regression" : "LogisticRegression(" + metric_for(y) + ")";
}

Performance cross_validate(const Eigen::MatrixXd& x, const Outcome& y, uint32_t seed) {
  Performance p{metric_for(y), 0, 0, fold_count(y.size()), std::nullopt};
  const int n = static_cast<int>(y.size());
  const bool classes = y.task == Task::Classification;
  const std::vector<ml::Fold> folds =
      classes ? ml::stratified_k_fold(y.labels, p.folds, seed) : ml::shuffled_k_fold(n, p.folds, seed);

  Eigen::VectorXd scores(static_cast<Eigen::Index>(folds.size()));
  for (size_t f = 0; f < folds.size(); ++f) {
    try {
      scores[static_cast<Eigen::Index>(f)] =
          classes ? classification_score(x, y, p.metric, folds[f]) : regression_score(x, y, folds[f]);
    } catch (const std::exception&) {
      // A fold that cannot be fitted or scored makes the mean and the standard deviation NaN too,
      // so the failure shows instead of being averaged away.
      scores[static_cast<Eigen::Index>(f)] = std::numeric_limits<double>::quiet_NaN();
    }
  }
  p.mean = scores.mean();
  // The divisor is the number of folds, not one less.
  p.std = std::sqrt((scores.array() - p.mean).square().mean());
  // Accuracy means little without the share that guessing the commonest class would reach, so that
  // rate goes with it.
  if (p.metric == "Accuracy") p.majority_rate = y.majority_rate();
  return p;
}

std::optional<Eigen::VectorXd> effect_coefficients(const Eigen::MatrixXd& x, const Outcome& y) {
  try {
    if (y.task == Task::Regression) return ml::ridge(x, y.values, 1.0).coefficients;
    // Beyond two classes, no single coefficient per feature describes the effect, so nothing is
    // returned.
    if (!y.binary()) return std::nullopt;
    return Eigen::VectorXd(ml::logistic_l2(x, y.labels, {.c = 1.0}).coefficients.row(0).transpose());
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace morvane::predictors
