#pragma once
// Ridge regression: minimises ||y - X b - b0||² + alpha ||b||², the intercept unpenalised
// (scikit-learn's Ridge). Solved exactly from the centred normal equations by Cholesky.

#include <Eigen/Dense>

#include "stats/ml/linear_fit.h"

namespace morvane::ml {

// Throws std::invalid_argument for an empty X, a row count that differs from y's, a
// negative alpha or non-finite values.
LinearFit ridge(const Eigen::MatrixXd& x, const Eigen::VectorXd& y, double alpha = 1.0);

}  // namespace morvane::ml
