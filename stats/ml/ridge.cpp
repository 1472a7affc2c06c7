#include "stats/ml/ridge.h"

#include <stdexcept>

#include "stats/ml/centred_data.h"
#include "stats/ml/input_checks.h"

namespace morvane::ml {

LinearFit ridge(const Eigen::MatrixXd& x, const Eigen::VectorXd& y, double alpha) {
  check_outcome("ridge regression", x, y);
  if (!(alpha >= 0)) throw std::invalid_argument("ridge regression: alpha must not be negative");
  const CentredData data(x, y);
  Eigen::MatrixXd gram = data.x.transpose() * data.x;
  gram.diagonal().array() += alpha;
  const Eigen::VectorXd rhs = data.x.transpose() * data.y;
  // A positive alpha makes the system positive definite; without one, fall back to the
  // minimum-norm least-squares solution.
  Eigen::VectorXd b = alpha > 0 ? Eigen::VectorXd(gram.llt().solve(rhs))
                                : Eigen::VectorXd(data.x.completeOrthogonalDecomposition().solve(data.y));
  return {b, data.intercept(b)};
}

}  // namespace morvane::ml
