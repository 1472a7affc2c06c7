/*
 * Derives probabilities and class codes from the same linear scores. A single coefficient row
 * means two classes, its score belonging to the second.
 */
#include "stats/ml/logistic_fit.h"

#include "stats/ml/metrics.h"

namespace morvane::ml {

Eigen::MatrixXd LogisticFit::decision_function(const Eigen::MatrixXd& x) const {
  return (x * coefficients.transpose()).rowwise() + intercepts.transpose();
}

// Subtracting each row's largest score keeps the softmax exponents at or below 0, so the
// exponentials cannot overflow.
Eigen::MatrixXd LogisticFit::predict_proba(const Eigen::MatrixXd& x) const {
  const Eigen::MatrixXd scores = decision_function(x);
  if (coefficients.rows() == 1) {
    Eigen::MatrixXd p(x.rows(), 2);
    p.col(1) = (1 + (-scores.col(0).array()).exp()).inverse();
    p.col(0) = 1 - p.col(1).array();
    return p;
  }
  // Softmax, or one-vs-rest sigmoids normalised to sum 1 (as scikit-learn does).
  Eigen::MatrixXd p = multinomial ? Eigen::MatrixXd((scores.colwise() - scores.rowwise().maxCoeff()).array().exp())
                                  : Eigen::MatrixXd((1 + (-scores.array()).exp()).inverse());
  return p.array().colwise() / p.rowwise().sum().array();
}

std::vector<int> LogisticFit::predict(const Eigen::MatrixXd& x) const {
  const Eigen::MatrixXd scores = decision_function(x);
  std::vector<int> out(static_cast<size_t>(x.rows()));
  for (Eigen::Index i = 0; i < x.rows(); ++i) {
    Eigen::Index best = 0;
    // A score of exactly 0, probability 0.5, goes to the first class.
    if (scores.cols() == 1) best = scores(i, 0) > 0 ? 1 : 0;
    else scores.row(i).maxCoeff(&best);  // the first of equal maxima
    // best is a column position, not a code: with classes {2, 5} a positive single score returns
    // 5.
    out[static_cast<size_t>(i)] = classes[static_cast<size_t>(best)];
  }
  return out;
}

double LogisticFit::score(const Eigen::MatrixXd& x, const std::vector<int>& labels) const {
  return accuracy(labels, predict(x));
}

Eigen::VectorXd LogisticFit::mean_absolute_coefficients() const {
  return coefficients.cwiseAbs().colwise().mean().transpose();
}

}  // namespace morvane::ml
