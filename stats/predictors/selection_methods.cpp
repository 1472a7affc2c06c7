/*
 * Supplies the ranking methods for an outcome's kind and runs them in turn. Each method is a small
 * adapter with one shared signature that works on the whole encoded matrix and returns scores by
 * column, larger meaning more important. The classification adapters read the outcome's labels and
 * the regression ones its values, so the list has to be chosen with the outcome's own task. The
 * runner turns the scores into rankings in list order.
 */
#include "stats/predictors/selection_methods.h"

#include <exception>
#include <stdexcept>

#include "app/log.h"
#include "stats/ml/elastic_net.h"
#include "stats/ml/logistic_elastic_net.h"
#include "stats/ml/logistic_l1.h"
#include "stats/ml/logistic_l2.h"
#include "stats/ml/mutual_information.h"
#include "stats/ml/permutation_importance.h"
#include "stats/ml/random_forest.h"
#include "stats/ml/ridge.h"

namespace morvane::predictors {
namespace {

// The labels in selection_methods spell this number out as RF(300), so a change here needs one
// there.
constexpr int kForestTrees = 300;
constexpr int kNeighbours = 3;
constexpr int kPermutationRepeats = 10;
// Shared by lasso and the regression elastic net; the latter's label repeats the value.
constexpr double kPenaltyAlpha = 0.01;

// The seed stays unnamed because nothing here uses it; the parameter is there so that all methods
// can be called alike.
Eigen::VectorXd l1_logistic(const Eigen::MatrixXd& x, const Outcome& y, uint32_t) {
  return ml::logistic_l1(x, y.labels, {.c = 1.0}).mean_absolute_coefficients();
}

Eigen::VectorXd elastic_net_logistic(const Eigen::MatrixXd& x, const Outcome& y, uint32_t) {
  return ml::logistic_elastic_net(x, y.labels, {.c = 1.0, .l1_ratio = 0.5}).mean_absolute_coefficients();
}

Eigen::VectorXd forest_classifier(const Eigen::MatrixXd& x, const Outcome& y, uint32_t seed) {
  return ml::random_forest_classifier(x, y.labels, {.n_trees = kForestTrees, .max_features = 0, .random_state = seed})
      .importances;
}

Eigen::VectorXd information_classif(const Eigen::MatrixXd& x, const Outcome& y, uint32_t seed) {
  return ml::mutual_information_classif(x, y.labels, seed, kNeighbours);
}

// Mean drop of the L2 logistic model's accuracy when a feature is shuffled.
Eigen::VectorXd permutation_classif(const Eigen::MatrixXd& x, const Outcome& y, uint32_t seed) {
  // One fit serves all the shuffles: the lambda only scores the matrix it is handed against the
  // unshuffled labels.
  const ml::LogisticFit fit = ml::logistic_l2(x, y.labels, {.c = 1.0});
  return ml::permutation_importance(
             x, [&](const Eigen::MatrixXd& m) { return fit.score(m, y.labels); }, kPermutationRepeats, seed)
      .mean;
}

Eigen::VectorXd lasso(const Eigen::MatrixXd& x, const Outcome& y, uint32_t) {
  // Absolute values make the sign of an effect irrelevant: -0.4 ranks above 0.3. Coefficients the
  // penalty sets to zero tie and keep the encoded order.
  return ml::lasso(x, y.values, kPenaltyAlpha, 5000).coefficients.cwiseAbs();
}

Eigen::VectorXd elastic_net(const Eigen::MatrixXd& x, const Outcome& y, uint32_t) {
  return ml::elastic_net(x, y.values, {.alpha = kPenaltyAlpha, .l1_ratio = 0.5, .max_iter = 5000})
      .coefficients.cwiseAbs();
}

Eigen::VectorXd forest_regressor(const Eigen::MatrixXd& x, const Outcome& y, uint32_t seed) {
  return ml::random_forest_regressor(x, y.values, {.n_trees = kForestTrees, .max_features = 0, .random_state = seed})
      .importances;
}

Eigen::VectorXd information_regression(const Eigen::MatrixXd& x, const Outcome& y, uint32_t seed) {
  return ml::mutual_information_regression(x, y.values, seed, kNeighbours);
}

// Mean drop of the ridge model's R² when a feature is shuffled.
Eigen::VectorXd permutation_regression(const Eigen::MatrixXd& x, const Outcome& y, uint32_t seed) {
  const ml::LinearFit fit = ml::ridge(x, y.values, 1.0);
  return ml::permutation_importance(
             x, [&](const Eigen::MatrixXd& m) { return fit.score(m, y.values); }, kPermutationRepeats, seed)
      .mean;
}

std::vector<double> as_vector(const Eigen::VectorXd& v) { return {v.data(), v.data() + v.size()}; }

}  // namespace

std::vector<SelectionMethod> selection_methods(Task task) {
  // The third field marks a method as optional. Three of the five classification methods and four
  // of the five regression ones are required, so a completed run holds at least that many
  // rankings.
  if (task == Task::Classification)
    return {{"L1(LogReg)", l1_logistic},
            {"ElasticNet(LogReg,l1_ratio=0.5)", elastic_net_logistic, true},
            {"RF(300)", forest_classifier},
            {"Mutual Information", information_classif},
            {"Permutation", permutation_classif, true}};
  return {{"L1(Lasso)", lasso},
          {"ElasticNet(α=0.01,l1_ratio=0.5)", elastic_net},
          {"RF(300)", forest_regressor},
          {"Mutual Information", information_regression},
          {"Permutation", permutation_regression, true}};
}

std::vector<Ranking> rank_features(const std::vector<SelectionMethod>& methods, const Eigen::MatrixXd& x,
                                   const Outcome& y, uint32_t seed,
                                   const std::function<void(size_t method)>& before_method) {
  std::vector<Ranking> rankings;
  for (size_t m = 0; m < methods.size(); ++m) {
    const SelectionMethod& method = methods[m];
    // Stays outside the try block, so an exception thrown here to stop the search reaches the
    // caller instead of being taken for a failed method.
    if (before_method) before_method(m);
    try {
      rankings.push_back(_rank_from_scores(method.label, as_vector(method.scores(x, y, seed))));
    } catch (const std::exception& e) {
      // Throwing from the handler ends the loop and discards the rankings gathered so far, while a
      // failed optional method only drops out of the list.
      if (!method.optional) throw std::runtime_error("The " + method.label + " ranking failed: " + e.what());
      log::warning("predictors", method.label + " ranking skipped: " + e.what());
    }
  }
  return rankings;
}

}  // namespace morvane::predictors
