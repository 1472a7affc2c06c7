#pragma once
// Binary and multinomial logistic regression by maximum likelihood (Newton's method).
//
// The binary model is the multinomial one with two classes: class 0 is the reference and the
// coefficients give the log-odds of class 1 (of each class against class 0).
//
// Method. Newton-Raphson from zero: each step solves (X'WX) d = X'(Y - P) by Cholesky, with
// probabilities from a max-shifted softmax so that no weight underflows to 0 or rounds to 1
// before |eta| reaches ~700. A step that lowers the log-likelihood is halved (at most 30
// times); a fit whose step cannot raise it stops there. The fit converges when no
// coefficient moves by more than `tolerance` in a step; otherwise it stops after
// `max_iterations` steps and is returned as it stands (`converged` false), which is what
// perfect separation gives: coefficients that grow by about one margin unit per step, huge
// but finite standard errors, never NaN.
//
// Rank. A design whose columns are linearly dependent (numerical rank by the singular values,
// tolerance max(rows, columns) * machine epsilon * the largest one, as numpy's matrix_rank) is
// fitted in the row space of X: the coefficients are the minimum-norm maximiser and the
// covariance is the pseudo-inverse of the information, as a pseudo-inverse IRLS fit
// (statsmodels' GLM) returns them.
//
// Covariance. The inverse of the observed information X'WX at the final coefficients (the
// multinomial one over all class blocks); a numerically singular information (separation)
// gets its eigenvalues floored at machine epsilon times the largest, which leaves the
// variance huge instead of undefined.

#include <vector>

#include <Eigen/Dense>

namespace morvane {

struct LogisticFit {
  Eigen::VectorXd coefficients;  // one per design column
  Eigen::MatrixXd covariance;
  double log_likelihood = 0;
  int iterations = 0;
  bool converged = false;
  Eigen::Index rank = 0;  // numerical rank of the design
};

// `design` includes the intercept column; `outcome01` holds 0 or 1 per row. Throws
// std::invalid_argument when the lengths differ, there are no rows or an outcome is not 0/1.
LogisticFit fit_logistic(const Eigen::MatrixXd& design, const Eigen::VectorXd& outcome01, int max_iterations = 200,
                         double tolerance = 1e-10);

// P(class 1) per row.
Eigen::VectorXd logistic_probabilities(const Eigen::MatrixXd& design, const Eigen::VectorXd& coefficients);

struct MultinomialFit {
  // Design columns x (classes - 1): column k - 1 holds the coefficients of class k against
  // class 0, the reference.
  Eigen::MatrixXd coefficients;
  // Over the coefficients in column-major order (all of class 1, then all of class 2, ...).
  Eigen::MatrixXd covariance;
  double log_likelihood = 0;
  int iterations = 0;
  bool converged = false;
  Eigen::Index rank = 0;  // numerical rank of the design
};

// `codes` holds each row's class in 0..classes-1. Throws std::invalid_argument when the
// lengths differ, there are no rows, fewer than two classes or a code out of range.
MultinomialFit fit_multinomial(const Eigen::MatrixXd& design, const std::vector<int>& codes, int classes,
                               int max_iterations = 35, double tolerance = 1e-8);

// Rows x classes, each row summing to 1.
Eigen::MatrixXd multinomial_probabilities(const Eigen::MatrixXd& design, const Eigen::MatrixXd& coefficients);

}  // namespace morvane
