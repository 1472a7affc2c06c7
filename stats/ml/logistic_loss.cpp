/*
 * Evaluates the unpenalised logistic loss, scaled by c, with its gradient and Hessian for a
 * parameter matrix theta. The constructor builds the design matrix and 0/1 targets that the other
 * methods share; derivatives gets its fitted probabilities from probabilities. One theta column
 * selects the sigmoid formulas, more columns the softmax. logistic_fit_from then turns a solved
 * theta into the model layout.
 */
#include "stats/ml/logistic_loss.h"

#include <cmath>

#include "stats/ml/logistic_fit.h"

namespace morvane::ml {

namespace {

// log(1 + e^z) without overflow.
double softplus(double z) { return z > 0 ? z + std::log1p(std::exp(-z)) : std::log1p(std::exp(z)); }

}  // namespace

LogisticLoss::LogisticLoss(const Eigen::MatrixXd& x, const std::vector<int>& class_index, int classes, double c)
    : design_(x.rows(), x.cols() + 1), targets_(Eigen::MatrixXd::Zero(x.rows(), classes == 2 ? 1 : classes)), c_(c) {
  // The leading column of ones makes row 0 of theta the intercepts.
  design_ << Eigen::VectorXd::Ones(x.rows()), x;
  for (Eigen::Index i = 0; i < x.rows(); ++i) {
    const int k = class_index[static_cast<size_t>(i)];
    // With two classes the single target column is 1 for class index 1 and stays 0 for index 0.
    if (classes != 2) targets_(i, k) = 1;
    else if (k == 1) targets_(i, 0) = 1;
  }
}

Eigen::MatrixXd LogisticLoss::probabilities(const Eigen::MatrixXd& theta) const {
  const Eigen::MatrixXd scores = design_ * theta;
  if (rows() == 1) return (1 + (-scores.array()).exp()).inverse().matrix();
  const Eigen::MatrixXd e = (scores.colwise() - scores.rowwise().maxCoeff()).array().exp().matrix();
  return e.array().colwise() / e.rowwise().sum().array();
}

double LogisticLoss::value(const Eigen::MatrixXd& theta) const {
  const Eigen::MatrixXd scores = design_ * theta;
  double sum = 0;
  if (rows() == 1) {
    // The log-loss written as log(1 + e^z) - y z; at z = 0 it is log 2 for either target.
    for (Eigen::Index i = 0; i < scores.rows(); ++i) sum += softplus(scores(i, 0)) - targets_(i, 0) * scores(i, 0);
  } else {
    for (Eigen::Index i = 0; i < scores.rows(); ++i) {
      const double top = scores.row(i).maxCoeff();
      // Taking the largest score out first avoids overflow: scores 1000 and 1000 give 1000 + log
      // 2, not infinity.
      const double log_normaliser = top + std::log((scores.row(i).array() - top).exp().sum());
      sum += log_normaliser - scores.row(i).dot(targets_.row(i));
    }
  }
  return c_ * sum;
}

void LogisticLoss::derivatives(const Eigen::MatrixXd& theta, Eigen::MatrixXd& gradient,
                               Eigen::MatrixXd& hessian) const {
  const Eigen::MatrixXd p = probabilities(theta);
  gradient = c_ * design_.transpose() * (p - targets_);
  const Eigen::Index w = width();
  hessian.resize(size(), size());
  Eigen::VectorXd weights(design_.rows());
  Eigen::MatrixXd weighted(design_.rows(), w);
  for (Eigen::Index k = 0; k < rows(); ++k) {
    for (Eigen::Index l = k; l < rows(); ++l) {
      // ∂²/∂θ_k∂θ_l = C X̃' diag(p_k (δ_kl - p_l)) X̃
      if (k == l) weights = p.col(k).array() * (1 - p.col(k).array());
      else weights = -p.col(k).array() * p.col(l).array();
      weighted = design_.array().colwise() * weights.array();
      hessian.block(k * w, l * w, w, w).noalias() = c_ * weighted.transpose() * design_;
      // The Hessian is symmetric, so only blocks with l >= k are computed and the others are their
      // transposes.
      if (l != k) hessian.block(l * w, k * w, w, w) = hessian.block(k * w, l * w, w, w).transpose();
    }
  }
}

LogisticFit logistic_fit_from(const Eigen::MatrixXd& theta, const std::vector<int>& classes) {
  LogisticFit fit;
  fit.classes = classes;
  fit.multinomial = theta.cols() > 1;
  fit.coefficients = theta.bottomRows(theta.rows() - 1).transpose();
  fit.intercepts = theta.row(0).transpose();
  // Shifting every intercept equally leaves the softmax unchanged, so they are centred to sum to
  // zero: 1, 2, 6 becomes -2, -1, 3.
  if (fit.multinomial) fit.intercepts.array() -= fit.intercepts.mean();
  return fit;
}

}  // namespace morvane::ml
