#pragma once
// Lasso and elastic net by cyclic coordinate descent, with scikit-learn's objective
//   1/(2n) ||y - X b - b0||² + alpha l1_ratio ||b||_1 + alpha (1 - l1_ratio)/2 ||b||²,
// the intercept unpenalised (X and y are centred). Coordinate descent runs on the Gram
// matrix X'X (cheap for many rows and few columns) and stops, like scikit-learn, when the
// largest coefficient change of a sweep is below tol · max |b| and then the duality gap is
// below tol · ||y - ȳ||², or after max_iter sweeps. The cyclic order makes the fit
// deterministic; there is nothing to seed.

#include <Eigen/Dense>

#include "stats/ml/linear_fit.h"

namespace morvane::ml {

struct ElasticNetOptions {
  double alpha = 0.01;
  double l1_ratio = 0.5;
  int max_iter = 5000;
  double tol = 1e-4;
};

// Throws std::invalid_argument for an empty X, mismatched sizes, non-finite values,
// a negative alpha or an l1_ratio outside [0, 1].
LinearFit elastic_net(const Eigen::MatrixXd& x, const Eigen::VectorXd& y,
                      const ElasticNetOptions& options = {});

// The elastic net with l1_ratio = 1.
LinearFit lasso(const Eigen::MatrixXd& x, const Eigen::VectorXd& y, double alpha = 0.01,
                int max_iter = 5000, double tol = 1e-4);

}  // namespace morvane::ml
