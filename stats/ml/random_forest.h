#pragma once
// Random forests of fully grown CART trees on bootstrap samples, single-threaded.
//
// Each tree sees every row with a weight drawn as a bootstrap count (rows drawn 0 times are
// left out), grows until its nodes are pure or cannot be split, and at each node tries the
// best threshold of up to `max_features` randomly ordered features that are not constant in
// the node. Importance of a feature = the weighted impurity decrease of its splits, normalised
// per tree to sum 1, averaged over the trees that split at all and normalised again to sum 1
// (scikit-learn's feature_importances_). Same seed, same forest.

#include <cstdint>
#include <vector>

#include <Eigen/Dense>

namespace morvane::ml {

struct ForestOptions {
  int n_trees = 300;
  int max_features = 0;  // candidates per split; 0: √features for classification, all for regression
  uint64_t random_state = 42;
};

struct ForestImportances {
  Eigen::VectorXd importances;  // one per column of X, summing to 1 (all 0 when no tree splits)
};

// Gini impurity; labels are class codes 0..k-1, one per row.
// Throws std::invalid_argument on bad input.
ForestImportances random_forest_classifier(const Eigen::MatrixXd& x, const std::vector<int>& labels,
                                           const ForestOptions& options = {});

// Squared error.
ForestImportances random_forest_regressor(const Eigen::MatrixXd& x, const Eigen::VectorXd& y,
                                          const ForestOptions& options = {});

}  // namespace morvane::ml
