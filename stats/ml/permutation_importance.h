#pragma once
// Permutation importance: how much a fitted model's score drops when one column's values are
// shuffled across the rows, repeated with fresh shuffles drawn from the seed.

#include <cstdint>
#include <functional>

#include <Eigen/Dense>

namespace morvane::ml {

struct PermutationImportance {
  Eigen::MatrixXd drops;        // columns x repeats: baseline score minus permuted score
  Eigen::VectorXd mean;         // per column, over the repeats
  Eigen::VectorXd standard_deviation;  // per column, divisor repeats
};

// `score` rates the fitted model on a matrix shaped like X (for example its accuracy or R²
// against the fixed outcome). Throws std::invalid_argument for an empty X or repeats < 1.
PermutationImportance permutation_importance(const Eigen::MatrixXd& x,
                                             const std::function<double(const Eigen::MatrixXd&)>& score,
                                             int n_repeats = 10, uint64_t random_state = 42);

}  // namespace morvane::ml
