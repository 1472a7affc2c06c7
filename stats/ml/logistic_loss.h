#pragma once
// The data term of penalised logistic regression, C Σ_i log-loss_i, as a function of the
// coefficients Θ, with its gradient and Hessian for Newton-type solvers.
//
// Θ has one column per coefficient row of the model and the intercept in its first entry:
// a single column (sigmoid of the second class) for two classes, one column per class
// (softmax) for more. Flattened column by column, Θ is the solvers' vector of unknowns.

#include <vector>

#include <Eigen/Dense>

namespace morvane::ml {

class LogisticLoss {
 public:
  // class_index: per row, the position of its class among `classes` (at least 2) classes.
  LogisticLoss(const Eigen::MatrixXd& x, const std::vector<int>& class_index, int classes, double c);

  Eigen::Index width() const { return design_.cols(); }  // features + 1
  Eigen::Index rows() const { return targets_.cols(); }  // coefficient rows
  Eigen::Index size() const { return width() * rows(); }

  double value(const Eigen::MatrixXd& theta) const;
  // Gradient (shaped like Θ) and Hessian (size() square, in the flattened order).
  void derivatives(const Eigen::MatrixXd& theta, Eigen::MatrixXd& gradient, Eigen::MatrixXd& hessian) const;

 private:
  // Class probabilities of every row for the non-reference classes (n x rows()).
  Eigen::MatrixXd probabilities(const Eigen::MatrixXd& theta) const;

  Eigen::MatrixXd design_;   // [1 X]
  Eigen::MatrixXd targets_;  // n x rows(): 1 where the row belongs to the column's class
  double c_;
};

// Θ laid out as LogisticFit rows, with multinomial intercepts shifted to sum 0 (the softmax
// does not change; this is the solution scikit-learn's solvers reach from zero).
struct LogisticFit;
LogisticFit logistic_fit_from(const Eigen::MatrixXd& theta, const std::vector<int>& classes);

}  // namespace morvane::ml
