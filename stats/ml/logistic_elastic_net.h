#pragma once
// Elastic-net logistic regression with scikit-learn's saga objective
//   C Σ log-loss + l1_ratio ||W||_1 + (1 - l1_ratio) ||W||² / 2, intercepts unpenalised,
// binary as one sigmoid row, more classes as the multinomial softmax. Solved by proximal
// Newton: each outer step minimises the quadratic model of the smooth part plus the L1 term
// by cyclic coordinate descent, then backtracks on the full objective. The objective is
// strictly convex, so this reaches the optimum scikit-learn's saga approaches.

#include <vector>

#include <Eigen/Dense>

#include "stats/ml/logistic_fit.h"

namespace morvane::ml {

struct LogisticElasticNetOptions {
  double c = 1.0;
  double l1_ratio = 0.5;
  int max_iter = 100;  // proximal Newton steps
  double tol = 1e-8;   // on the largest coefficient change of a step
};

// Throws std::invalid_argument on bad input and std::runtime_error when the method does
// not converge.
LogisticFit logistic_elastic_net(const Eigen::MatrixXd& x, const std::vector<int>& labels,
                                 const LogisticElasticNetOptions& options = {});

}  // namespace morvane::ml
