#include "stats/ml/logistic_l2.h"

#include <cmath>
#include <stdexcept>

#include "stats/ml/class_codes.h"
#include "stats/ml/input_checks.h"
#include "stats/ml/logistic_loss.h"

namespace morvane::ml {

namespace {

// The objective: the logistic loss plus half the squared coefficients (not intercepts).
struct PenalisedLoss {
  const LogisticLoss& loss;

  double value(const Eigen::MatrixXd& theta) const {
    return loss.value(theta) + 0.5 * theta.bottomRows(theta.rows() - 1).squaredNorm();
  }

  void derivatives(const Eigen::MatrixXd& theta, Eigen::MatrixXd& gradient, Eigen::MatrixXd& hessian) const {
    loss.derivatives(theta, gradient, hessian);
    gradient.bottomRows(theta.rows() - 1) += theta.bottomRows(theta.rows() - 1);
    for (Eigen::Index k = 0; k < theta.cols(); ++k) {
      const Eigen::Index first = k * theta.rows();
      hessian.diagonal().segment(first + 1, theta.rows() - 1).array() += 1;
      // The softmax does not change when every intercept moves by the same amount, so the
      // Hessian is singular along that direction; a tiny ridge keeps the steps defined
      // without moving the optimum (the gradient is zero along it).
      if (theta.cols() > 1) hessian(first, first) += 1e-10 * (1 + hessian(first, first));
    }
  }
};

}  // namespace

LogisticFit logistic_l2(const Eigen::MatrixXd& x, const std::vector<int>& labels, const LogisticL2Options& options) {
  const char* unit = "L2 logistic regression";
  check_labels(unit, x, labels);
  if (!(options.c > 0 && options.tol > 0)) throw std::invalid_argument("L2 logistic regression: C and tol must be positive");
  const ClassCodes codes(labels, unit);
  const LogisticLoss loss(x, codes.index, codes.count(), options.c);
  const PenalisedLoss objective{loss};

  Eigen::MatrixXd theta = Eigen::MatrixXd::Zero(loss.width(), loss.rows());
  Eigen::MatrixXd gradient, hessian;
  double value = objective.value(theta);
  objective.derivatives(theta, gradient, hessian);
  const double scale = std::max(1.0, gradient.lpNorm<Eigen::Infinity>());
  for (int step = 0; step < options.max_iter; ++step) {
    const Eigen::VectorXd direction = -hessian.llt().solve(gradient.reshaped());
    // Near the optimum Newton's steps shrink quadratically: a negligible step or gradient
    // means the coefficients are as exact as rounding allows.
    if (gradient.lpNorm<Eigen::Infinity>() <= options.tol * scale ||
        direction.lpNorm<Eigen::Infinity>() <= 1e-12 * (1 + theta.lpNorm<Eigen::Infinity>()))
      return logistic_fit_from(theta, codes.classes);
    const double slope = gradient.reshaped().dot(direction);
    // Backtracking with Armijo's condition. Once the predicted decrease drowns in the rounding
    // of the objective, the quadratic model is exact enough to take the full step unchecked.
    Eigen::MatrixXd trial = theta + direction.reshaped(theta.rows(), theta.cols());
    double trial_value = objective.value(trial);
    if (-slope > 1e-10 * (1 + std::abs(value))) {
      double t = 1;
      while (trial_value > value + 1e-4 * t * slope && t > 1e-10) {
        t /= 2;
        trial = theta + t * direction.reshaped(theta.rows(), theta.cols());
        trial_value = objective.value(trial);
      }
      if (!(trial_value <= value)) break;  // no descent left: the Hessian is numerically singular
    }
    theta = trial;
    value = trial_value;
    objective.derivatives(theta, gradient, hessian);
  }
  throw std::runtime_error("L2 logistic regression did not converge");
}

}  // namespace morvane::ml
