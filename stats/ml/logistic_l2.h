#pragma once
// L2-penalised logistic regression with scikit-learn's lbfgs objective
//   C Σ log-loss + ||W||² / 2, intercepts unpenalised,
// a sigmoid of one coefficient row for two classes and the multinomial softmax over one row
// per class for more (the intercepts then sum to zero, as scikit-learn's do). Solved by
// Newton's method with a backtracking line search until the gradient's largest entry has shrunk
// by the factor `tol`; the objective is strictly convex in the coefficients, so the optimum is
// unique.

#include <vector>

#include <Eigen/Dense>

#include "stats/ml/logistic_fit.h"

namespace morvane::ml {

struct LogisticL2Options {
  double c = 1.0;
  int max_iter = 100;  // Newton steps
  double tol = 1e-10;
};

// Throws std::invalid_argument on bad input (fewer than two classes, sizes, non-finite
// values) and std::runtime_error when Newton's method does not converge.
LogisticFit logistic_l2(const Eigen::MatrixXd& x, const std::vector<int>& labels,
                        const LogisticL2Options& options = {});

}  // namespace morvane::ml
