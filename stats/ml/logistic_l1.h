#pragma once
// L1-penalised logistic regression by LIBLINEAR's coordinate-descent Newton method
// (newGLMNET), minimising ||w||_1 + C Σ log(1 + exp(-y_i (w'x_i + b))) with the intercept
// fitted as the weight of a constant feature 1, and so penalised, like scikit-learn's
// liblinear solver. More than two classes give one-vs-rest rows.
//
// Debian's LIBLINEAR 2.3 takes no iteration limit: its solver stops after at most 100 Newton
// iterations (each of at most 1000 coordinate-descent passes) or at the tolerance below.

#include <vector>

#include <Eigen/Dense>

#include "stats/ml/logistic_fit.h"

namespace morvane::ml {

struct LogisticL1Options {
  double c = 1.0;
  // LIBLINEAR's stopping tolerance: the projected gradient's 1-norm shrinks by this factor.
  double tol = 1e-4;
};

// Labels are class codes, one per row of X; at least two distinct classes are needed.
// Throws std::invalid_argument on bad input.
LogisticFit logistic_l1(const Eigen::MatrixXd& x, const std::vector<int>& labels,
                        const LogisticL1Options& options = {});

}  // namespace morvane::ml
