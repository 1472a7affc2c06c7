#pragma once
// X and y centred on their column means: the linear models fit their slopes on centred data
// and recover the unpenalised intercept as ȳ - x̄'b.

#include <Eigen/Dense>

namespace morvane::ml {

struct CentredData {
  Eigen::MatrixXd x;
  Eigen::VectorXd y;
  Eigen::RowVectorXd x_mean;
  double y_mean = 0;

  CentredData(const Eigen::MatrixXd& x_raw, const Eigen::VectorXd& y_raw)
      : x(x_raw.rowwise() - x_raw.colwise().mean()),
        y(y_raw.array() - y_raw.mean()),
        x_mean(x_raw.colwise().mean()),
        y_mean(y_raw.mean()) {}

  double intercept(const Eigen::VectorXd& coefficients) const { return y_mean - x_mean.dot(coefficients); }
};

}  // namespace morvane::ml
