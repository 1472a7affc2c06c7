/*
 * Fits by proximal Newton steps from theta = 0. Each iteration takes the gradient and Hessian of
 * the smooth part, solves the L1-penalised quadratic model for a step d, and moves theta along d
 * after checking the full objective. theta has one column per score with the intercept in row 0;
 * the flattened vectors and the Hessian follow its column-major order.
 */
#include "stats/ml/logistic_elastic_net.h"

#include <cmath>
#include <stdexcept>

#include "stats/ml/class_codes.h"
#include "stats/ml/input_checks.h"
#include "stats/ml/logistic_loss.h"

namespace morvane::ml {

namespace {

double soft_threshold(double z, double t) { return z > t ? z - t : (z < -t ? z + t : 0.0); }

// F(Θ) = loss + (1 - ρ)/2 ||W||² + ρ ||W||_1, W the coefficients without intercepts.
class ElasticNetObjective {
 public:
  ElasticNetObjective(const LogisticLoss& loss, double l1_ratio)
      : loss_(loss), l1_(l1_ratio), l2_(1 - l1_ratio) {}

  // The remainder is the row within a theta column, and row 0 is the intercept: with width 3, flat
  // indices 0 and 3 are unpenalised.
  bool penalised(Eigen::Index flat_index) const { return flat_index % loss_.width() != 0; }

  double l1_part(const Eigen::MatrixXd& theta) const {
    return l1_ * theta.bottomRows(theta.rows() - 1).lpNorm<1>();
  }

  double value(const Eigen::MatrixXd& theta) const {
    return loss_.value(theta) + 0.5 * l2_ * theta.bottomRows(theta.rows() - 1).squaredNorm() + l1_part(theta);
  }

  // Gradient and Hessian of the smooth part.
  void derivatives(const Eigen::MatrixXd& theta, Eigen::MatrixXd& gradient, Eigen::MatrixXd& hessian) const {
    loss_.derivatives(theta, gradient, hessian);
    gradient.bottomRows(theta.rows() - 1) += l2_ * theta.bottomRows(theta.rows() - 1);
    for (Eigen::Index j = 0; j < hessian.rows(); ++j)
      if (penalised(j)) hessian(j, j) += l2_;
  }

  // The proximal Newton step d: the minimiser of g'd + d'Hd/2 + ρ||W + d_W||_1, by cyclic
  // coordinate descent (each coordinate's one-dimensional problem is a soft threshold).
  Eigen::VectorXd step(const Eigen::VectorXd& theta, const Eigen::VectorXd& gradient,
                       const Eigen::MatrixXd& hessian) const {
    const Eigen::Index m = theta.size();
    Eigen::VectorXd d = Eigen::VectorXd::Zero(m);
    // Kept equal to hessian * d after each coordinate update, so a slope needs no matrix product.
    Eigen::VectorXd hd = Eigen::VectorXd::Zero(m);
    const double settled = 1e-13 * (1 + theta.lpNorm<Eigen::Infinity>());
    for (int sweep = 0; sweep < 1000; ++sweep) {
      double largest_change = 0;
      for (Eigen::Index j = 0; j < m; ++j) {
        const double curvature = hessian(j, j);
        if (!(curvature > 0)) continue;
        // The model's slope at coordinate j with its own d(j) taken out, so that target is the
        // unpenalised minimiser for theta(j) + d(j).
        const double slope = gradient(j) + hd(j) - curvature * d(j);
        const double target = theta(j) - slope / curvature;
        // The L1 term acts on the new coefficient, not on the step, so the threshold comes before
        // theta(j) is subtracted.
        const double fresh = (penalised(j) ? soft_threshold(target, l1_ / curvature) : target) - theta(j);
        if (fresh == d(j)) continue;
        hd += hessian.col(j) * (fresh - d(j));
        largest_change = std::max(largest_change, std::abs(fresh - d(j)));
        d(j) = fresh;
      }
      if (largest_change <= settled) break;
    }
    return d;
  }

 private:
  // Held by reference, so the loss must outlive this object.
  const LogisticLoss& loss_;
  double l1_;
  double l2_;
};

}  // namespace

LogisticFit logistic_elastic_net(const Eigen::MatrixXd& x, const std::vector<int>& labels,
                                 const LogisticElasticNetOptions& options) {
  const char* unit = "elastic-net logistic regression";
  check_labels(unit, x, labels);
  // Negating the valid range, here and for l1_ratio below, also rejects NaN.
  if (!(options.c > 0 && options.tol > 0))
    throw std::invalid_argument("elastic-net logistic regression: C and tol must be positive");
  if (!(options.l1_ratio >= 0 && options.l1_ratio <= 1))
    throw std::invalid_argument("elastic-net logistic regression: l1_ratio must lie between 0 and 1");
  const ClassCodes codes(labels, unit);
  const LogisticLoss loss(x, codes.index, codes.count(), options.c);
  const ElasticNetObjective objective(loss, options.l1_ratio);

  Eigen::MatrixXd theta = Eigen::MatrixXd::Zero(loss.width(), loss.rows());
  Eigen::MatrixXd gradient, hessian;
  double value = objective.value(theta);
  for (int iteration = 0; iteration < options.max_iter; ++iteration) {
    objective.derivatives(theta, gradient, hessian);
    const Eigen::VectorXd d = objective.step(theta.reshaped(), gradient.reshaped(), hessian);
    // The test reads the full step before any backtracking; the theta returned does not include
    // this last small step.
    if (d.lpNorm<Eigen::Infinity>() <= options.tol) return logistic_fit_from(theta, codes.classes);
    const Eigen::MatrixXd direction = d.reshaped(theta.rows(), theta.cols());
    // Sufficient decrease for composite objectives (Tseng and Yun 2009).
    const double decrease = gradient.reshaped().dot(d) + objective.l1_part(theta + direction) - objective.l1_part(theta);
    // Backtracking; once the predicted decrease drowns in the rounding of the objective, the
    // quadratic model is exact enough to take the full step unchecked.
    Eigen::MatrixXd trial = theta + direction;
    double trial_value = objective.value(trial);
    if (-decrease > 1e-10 * (1 + std::abs(value))) {
      double t = 1;
      // Halves t until the objective falls by at least 1e-4 of the predicted decrease scaled by t,
      // or t gets down to about 1e-10.
      while (trial_value > value + 1e-4 * t * decrease && t > 1e-10) {
        t /= 2;
        trial = theta + t * direction;
        trial_value = objective.value(trial);
      }
      // Negated so that a NaN trial value also leaves the loop, which ends in the exception below.
      if (!(trial_value <= value)) break;  // rounding blocks any descent
    }
    theta = trial;
    value = trial_value;
  }
  throw std::runtime_error("elastic-net logistic regression did not converge");
}

}  // namespace morvane::ml
