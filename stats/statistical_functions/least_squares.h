#pragma once
// Ordinary least squares by Householder QR with column pivoting.
//
// The triangular factor of the augmented matrix [X y] is accumulated over blocks of 256 rows
// (each block stacked under the factor so far and reduced in place: the tall-skinny QR), so a
// fit reads X once and allocates nothing of its size. A pivoted QR of that small factor then
// gives X P = Q R. The numerical rank counts the diagonal entries of R above
// max(rows, columns) * machine epsilon * |R(0,0)|, the tolerance of numpy's matrix_rank, so
// exactly collinear columns (a predictor that is a multiple of another, an all-zero column of
// an empty design cell) are detected. At full rank the coefficients come from back
// substitution and (X'X)^-1 = P R^-1 R^-T P'. Below full rank the coefficients are the
// minimum-norm solution and the covariance uses the pseudo-inverse (X'X)^+, both from the SVD
// of the small factor R P' (X = Q R P' shares its singular values and right vectors),
// truncated at the same tolerance; this is what a pseudo-inverse fit (statsmodels' OLS)
// returns. Householder reductions are backward stable.

#include <span>

#include <Eigen/Dense>

namespace morvane {

struct LeastSquares {
  Eigen::VectorXd coefficients;
  Eigen::VectorXd residuals;
  Eigen::MatrixXd unscaled_covariance;  // (X'X)^-1, or (X'X)^+ below full rank
  Eigen::Index rank = 0;
  double rss = 0;  // residual sum of squares, from the residuals
};

// Throws std::invalid_argument when `y` and `x` differ in rows or there are none.
LeastSquares least_squares(const Eigen::MatrixXd& x, const Eigen::VectorXd& y);

// Only the residual sum of squares and the rank of the fit on some columns of `x`, for
// comparing nested models without copying their columns.
struct ResidualFit {
  double rss = 0;
  Eigen::Index rank = 0;
};
ResidualFit residual_fit(const Eigen::MatrixXd& x, std::span<const Eigen::Index> columns, const Eigen::VectorXd& y);

}  // namespace morvane
