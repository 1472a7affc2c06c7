#pragma once
// A fitted linear model for a continuous outcome: y ≈ X b + b0.

#include <Eigen/Dense>

namespace morvane::ml {

struct LinearFit {
  Eigen::VectorXd coefficients;  // one per column of X
  double intercept = 0;

  Eigen::VectorXd predict(const Eigen::MatrixXd& x) const;
  // The coefficient of determination R² of the predictions for x against y.
  double score(const Eigen::MatrixXd& x, const Eigen::VectorXd& y) const;
};

}  // namespace morvane::ml
