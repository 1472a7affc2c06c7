/*
 * Each fit shrinks [X y] to a factor of at most columns + 1 rows and then works on that small
 * matrix. ReducedQr does this in its constructor and afterwards just hands out the results.
 * least_squares turns them into coefficients and covariance, by back substitution at full rank and
 * through an SVD below it, and returns to X for the residuals. residual_fit stops at the rank and
 * the residual sum of squares.
 */
#include "stats/statistical_functions/least_squares.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace morvane {

namespace {

constexpr Eigen::Index kBlockRows = 256;

// The pivoted QR of [X y] reduced to what a fit needs: the small factor of X (pivoted),
// Q'y on its rows and the residual sum of squares left outside X's column space.
class ReducedQr {
 public:
  ReducedQr(const Eigen::MatrixXd& x, std::span<const Eigen::Index> columns, const Eigen::VectorXd& y) {
    if (x.rows() != y.size()) throw std::invalid_argument("The outcome and the design matrix differ in length.");
    if (x.rows() == 0) throw std::invalid_argument("A linear model needs at least one observation.");
    const Eigen::Index n = x.rows(), p = static_cast<Eigen::Index>(columns.size()), width = p + 1;

    // Tall-skinny QR: keep the factor in the top rows, stack the next block below, reduce.
    Eigen::MatrixXd stack(width + kBlockRows, width);
    Eigen::Index kept = 0;
    for (Eigen::Index start = 0; start < n; start += kBlockRows) {
      const Eigen::Index rows = std::min(kBlockRows, n - start);
      for (Eigen::Index c = 0; c < p; ++c)
        stack.col(c).segment(kept, rows) = x.col(columns[static_cast<size_t>(c)]).segment(start, rows);
      stack.col(p).segment(kept, rows) = y.segment(start, rows);
      Eigen::Ref<Eigen::MatrixXd> top = stack.topRows(kept + rows);
      const Eigen::HouseholderQR<Eigen::Ref<Eigen::MatrixXd>> qr(top);  // in place
      // With p = 3 and 1000 observations, the first 256 rows shrink to 4 and the next block goes
      // in from row 4; with 2 observations kept is 2.
      kept = std::min(kept + rows, width);
      // HouseholderQR leaves its reflector vectors below the diagonal; the next pass would reduce
      // them as if they were data.
      stack.topRows(kept).triangularView<Eigen::StrictlyLower>().setZero();
    }

    const Eigen::Index k = std::min(kept, p);  // rows of X's factor
    // The row below X's factor holds, up to sign, the length of y outside X's columns. With n <= p
    // there is no such row and nothing is left over.
    outside_rss_ = kept > p ? stack(p, p) * stack(p, p) : 0.0;
    // Uses the full n, not the few rows of the small factor: 1000 rows and 3 columns give about
    // 2.2e-13.
    small_.setThreshold(static_cast<double>(std::max(n, p)) * std::numeric_limits<double>::epsilon());
    small_.compute(stack.topLeftCorner(k, p));
    qty_ = small_.householderQ().transpose() * stack.col(p).head(k);
  }

  Eigen::Index rank() const { return small_.rank(); }
  // Q'y on the rows of R.
  const Eigen::VectorXd& qty() const { return qty_; }
  // The p x p factor R (rows beyond those of X zero): X P = Q R.
  Eigen::MatrixXd square_r() const {
    const Eigen::Index p = small_.matrixQR().cols(), k = small_.matrixQR().rows();
    Eigen::MatrixXd r = Eigen::MatrixXd::Zero(p, p);
    r.topRows(k) = small_.matrixQR().triangularView<Eigen::Upper>();
    return r;
  }
  const Eigen::ColPivHouseholderQR<Eigen::MatrixXd>::PermutationType& pivots() const {
    return small_.colsPermutation();
  }
  double threshold() const { return small_.threshold(); }
  // Entries of Q'y past the rank are residual too: with p = 3 and rank 2, the square of the third
  // is added.
  double rss() const { return outside_rss_ + qty_.tail(qty_.size() - rank()).squaredNorm(); }

 private:
  Eigen::ColPivHouseholderQR<Eigen::MatrixXd> small_;
  Eigen::VectorXd qty_;
  double outside_rss_ = 0;
};

std::vector<Eigen::Index> all_columns(Eigen::Index p) {
  std::vector<Eigen::Index> out(static_cast<size_t>(p));
  std::iota(out.begin(), out.end(), Eigen::Index{0});
  return out;
}

}  // namespace

LeastSquares least_squares(const Eigen::MatrixXd& x, const Eigen::VectorXd& y) {
  const ReducedQr qr(x, all_columns(x.cols()), y);
  const Eigen::Index p = x.cols(), k = qr.qty().size();
  LeastSquares out;
  out.rank = qr.rank();
  const Eigen::MatrixXd r = qr.square_r();
  if (out.rank == p) {
    const auto upper = r.triangularView<Eigen::Upper>();
    out.coefficients = qr.pivots() * upper.solve(qr.qty());
    const Eigen::MatrixXd r_inv = upper.solve(Eigen::MatrixXd::Identity(p, p));
    out.unscaled_covariance = qr.pivots() * (r_inv * r_inv.transpose()) * qr.pivots().transpose();
  } else {
    // Multiplying by P' undoes the pivoting, so the right singular vectors are already in x's
    // column order.
    const Eigen::JacobiSVD<Eigen::MatrixXd> svd(r * qr.pivots().transpose(), Eigen::ComputeFullU | Eigen::ComputeFullV);
    const double cutoff = svd.singularValues()(0) * qr.threshold();
    Eigen::VectorXd inverse = Eigen::VectorXd::Zero(p);
    // Directions at or under the cutoff keep a zero inverse; dividing by them would turn rounding
    // noise into huge coefficients.
    for (Eigen::Index i = 0; i < p; ++i)
      if (svd.singularValues()(i) > cutoff) inverse(i) = 1 / svd.singularValues()(i);
    out.coefficients = svd.matrixV() * inverse.asDiagonal() * (svd.matrixU().leftCols(k).transpose() * qr.qty());
    out.unscaled_covariance = svd.matrixV() * inverse.cwiseAbs2().asDiagonal() * svd.matrixV().transpose();
  }
  out.residuals = y - x * out.coefficients;
  out.rss = out.residuals.squaredNorm();
  return out;
}

ResidualFit residual_fit(const Eigen::MatrixXd& x, std::span<const Eigen::Index> columns, const Eigen::VectorXd& y) {
  const ReducedQr qr(x, columns, y);
  return {qr.rss(), qr.rank()};
}

}  // namespace morvane
