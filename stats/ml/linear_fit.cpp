/*
 * Predicts by a matrix product plus the intercept, and scores by handing those predictions to
 * r_squared.
 */
#include "stats/ml/linear_fit.h"

#include "stats/ml/metrics.h"

namespace morvane::ml {

Eigen::VectorXd LinearFit::predict(const Eigen::MatrixXd& x) const {
  return (x * coefficients).array() + intercept;
}

double LinearFit::score(const Eigen::MatrixXd& x, const Eigen::VectorXd& y) const {
  return r_squared(y, predict(x));
}

}  // namespace morvane::ml
