#include "stats/ml/elastic_net.h"

#include <cmath>
#include <stdexcept>

#include "stats/ml/centred_data.h"
#include "stats/ml/input_checks.h"

namespace morvane::ml {

namespace {

// The problem in scikit-learn's unnormalised form on centred data:
//   ½ ||y - X b||² + l1 ||b||_1 + ½ l2 ||b||², with l1 = n α ρ and l2 = n α (1 - ρ),
// held as the Gram matrix X'X and X'y.
struct GramProblem {
  Eigen::MatrixXd gram;
  Eigen::VectorXd xty;
  double yty = 0;
  double l1 = 0;
  double l2 = 0;

  // Duality gap of b, where gram_b = X'X b (Friedman, Hastie, Tibshirani's dual of the
  // elastic net, as scikit-learn checks it).
  double duality_gap(const Eigen::VectorXd& b, const Eigen::VectorXd& gram_b) const {
    const double xty_b = xty.dot(b);
    const double residual_norm2 = std::max(0.0, yty + b.dot(gram_b) - 2 * xty_b);
    const Eigen::VectorXd correlation = xty - gram_b - l2 * b;
    const double dual_norm = correlation.lpNorm<Eigen::Infinity>();
    // The dual point is the residual, shrunk until it is feasible.
    const double scale = dual_norm > l1 ? l1 / dual_norm : 1.0;
    const double squares = 1 + scale * scale;
    return 0.5 * residual_norm2 * squares + l1 * b.lpNorm<1>() - scale * (yty - xty_b) +
           0.5 * l2 * squares * b.squaredNorm();
  }
};

double soft_threshold(double z, double t) { return z > t ? z - t : (z < -t ? z + t : 0.0); }

Eigen::VectorXd coordinate_descent(const GramProblem& p, const ElasticNetOptions& options) {
  const Eigen::Index k = p.gram.cols();
  Eigen::VectorXd b = Eigen::VectorXd::Zero(k);
  Eigen::VectorXd gram_b = Eigen::VectorXd::Zero(k);
  const double gap_tol = options.tol * p.yty;
  for (int sweep = 0; sweep < options.max_iter; ++sweep) {
    double largest_change = 0;
    double largest_coefficient = 0;
    for (Eigen::Index j = 0; j < k; ++j) {
      const double curvature = p.gram(j, j);
      if (curvature == 0) continue;  // an all-zero column stays at 0
      const double old = b(j);
      const double fresh = soft_threshold(p.xty(j) - gram_b(j) + curvature * old, p.l1) / (curvature + p.l2);
      if (fresh != old) {
        gram_b += p.gram.col(j) * (fresh - old);
        b(j) = fresh;
      }
      largest_change = std::max(largest_change, std::abs(fresh - old));
      largest_coefficient = std::max(largest_coefficient, std::abs(fresh));
    }
    const bool settled = largest_coefficient == 0 || largest_change / largest_coefficient < options.tol;
    if ((settled || sweep + 1 == options.max_iter) && p.duality_gap(b, gram_b) < gap_tol) break;
  }
  return b;
}

}  // namespace

LinearFit elastic_net(const Eigen::MatrixXd& x, const Eigen::VectorXd& y, const ElasticNetOptions& options) {
  check_outcome("elastic net", x, y);
  if (!(options.alpha >= 0)) throw std::invalid_argument("elastic net: alpha must not be negative");
  if (!(options.l1_ratio >= 0 && options.l1_ratio <= 1))
    throw std::invalid_argument("elastic net: l1_ratio must lie between 0 and 1");
  if (options.max_iter < 1) throw std::invalid_argument("elastic net: max_iter must be at least 1");
  const CentredData data(x, y);
  const double n = static_cast<double>(x.rows());
  GramProblem problem{data.x.transpose() * data.x, data.x.transpose() * data.y, data.y.squaredNorm(),
                      n * options.alpha * options.l1_ratio, n * options.alpha * (1 - options.l1_ratio)};
  const Eigen::VectorXd b = coordinate_descent(problem, options);
  return {b, data.intercept(b)};
}

LinearFit lasso(const Eigen::MatrixXd& x, const Eigen::VectorXd& y, double alpha, int max_iter, double tol) {
  return elastic_net(x, y, {alpha, 1.0, max_iter, tol});
}

}  // namespace morvane::ml
