/*
 * Computes feature importances by growing a forest and summing the impurity decreases its trees
 * report; the trees themselves are not returned. The classifier and the regressor differ in their
 * criterion and default max_features, then share one growing loop. That loop refills a single
 * weight vector with bootstrap counts before each tree, the same vector the criterion was
 * constructed with. Bootstrap draws and tree growth take turns on one random stream, so changing
 * the order of draws changes the later trees.
 */
#include "stats/ml/random_forest.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "stats/ml/feature_codes.h"
#include "stats/ml/input_checks.h"
#include "stats/ml/random_stream.h"
#include "stats/ml/split_criteria.h"
#include "stats/ml/tree_grower.h"

namespace morvane::ml {

namespace {

void check_options(const char* unit, const ForestOptions& options, Eigen::Index features) {
  if (options.n_trees < 1) throw std::invalid_argument(std::string(unit) + ": the forest needs at least one tree");
  // Zero passes because the callers replace it with their own default.
  if (options.max_features < 0 || options.max_features > features)
    throw std::invalid_argument(std::string(unit) + ": max_features must lie between 1 and the number of features");
}

// Bootstrap counts: n rows drawn with replacement.
void draw_bootstrap(std::vector<double>& weights, RandomStream& random) {
  std::fill(weights.begin(), weights.end(), 0.0);
  // The counts sum to the number of rows: with three rows, draws 2, 0, 2 give weights 1, 0, 2, and
  // row 1 sits out this tree.
  for (size_t i = 0; i < weights.size(); ++i) weights[random.index(weights.size())] += 1;
}

// Grows the trees and averages their normalised importances over the trees that split.
template <typename Criterion>
ForestImportances grow_forest(const FeatureCodes& codes, Criterion& criterion, std::vector<double>& weights,
                              int max_features, const ForestOptions& options) {
  RandomStream random(options.random_state);
  TreeGrower<Criterion> grower(codes, criterion, max_features);
  Eigen::VectorXd sum = Eigen::VectorXd::Zero(codes.features);
  for (int t = 0; t < options.n_trees; ++t) {
    draw_bootstrap(weights, random);
    const std::vector<double>& decrease = grower.grow(weights, random);
    const Eigen::Map<const Eigen::VectorXd> tree(decrease.data(), codes.features);
    // Subtracting children from parents leaves rounding crumbs below zero.
    const Eigen::VectorXd cleaned = tree.cwiseMax(0.0);
    const double total = cleaned.sum();
    // Each tree that split adds exactly one unit in total, so decreases 3 and 1 count as 0.75 and
    // 0.25 whatever their scale. A tree without a split has total 0 and is skipped, which avoids 0
    // / 0.
    if (total > 0) sum += cleaned / total;
  }
  // The total equals the number of trees that split, up to rounding, so dividing by it averages
  // over those trees and not over n_trees.
  const double total = sum.sum();
  return {total > 0 ? Eigen::VectorXd(sum / total) : sum};
}

}  // namespace

ForestImportances random_forest_classifier(const Eigen::MatrixXd& x, const std::vector<int>& labels,
                                           const ForestOptions& options) {
  const char* unit = "random forest classifier";
  check_labels(unit, x, labels);
  check_options(unit, options, x.cols());
  // The cast truncates the square root: 10 columns give 3 candidates per split.
  const int max_features = options.max_features > 0
                               ? options.max_features
                               : std::max(1, static_cast<int>(std::sqrt(static_cast<double>(x.cols()))));
  const FeatureCodes codes(x);
  std::vector<double> weights(static_cast<size_t>(x.rows()));
  // Labels are codes from 0, so the largest plus one is the number of classes; codes 0 to 2 give
  // 3.
  GiniCriterion criterion(labels, *std::ranges::max_element(labels) + 1, weights);
  return grow_forest(codes, criterion, weights, max_features, options);
}

ForestImportances random_forest_regressor(const Eigen::MatrixXd& x, const Eigen::VectorXd& y,
                                          const ForestOptions& options) {
  const char* unit = "random forest regressor";
  check_outcome(unit, x, y);
  check_options(unit, options, x.cols());
  const int max_features = options.max_features > 0 ? options.max_features : static_cast<int>(x.cols());
  const FeatureCodes codes(x);
  std::vector<double> weights(static_cast<size_t>(x.rows()));
  // A named copy of y as a std::vector, which stays alive until grow_forest has returned.
  const std::vector<double> outcome(y.begin(), y.end());
  SquaredErrorCriterion criterion(outcome, weights);
  return grow_forest(codes, criterion, weights, max_features, options);
}

}  // namespace morvane::ml
