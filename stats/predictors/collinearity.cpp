/*
 * Looks for numeric predictors that carry nearly the same information, in two ways.
 * correlated_pairs compares them two at a time, while _quick_vif predicts each one from all the
 * others and so also finds a dependence spread over several. The two treat missing values
 * differently: a pair keeps the rows where its own two values are present, the regression only
 * those complete in every predictor. review_collinearity runs both and flagged sums up the result.
 */
#include "stats/predictors/collinearity.h"

#include <algorithm>
#include <cmath>

#include "stats/statistical_functions/correlation.h"

namespace morvane::predictors {
namespace {

// Pearson's r over the rows where both are present; NaN when fewer than two such rows.
double pairwise_r(const std::vector<double>& x, const std::vector<double>& y) {
  std::vector<double> px, py;
  for (size_t i = 0; i < x.size(); ++i)
    if (!std::isnan(x[i]) && !std::isnan(y[i])) px.push_back(x[i]), py.push_back(y[i]);
  if (px.size() < 2) return std::nan("");
  return pearson(px, py).r;
}

// The rows where every predictor is present, one column per predictor.
Eigen::MatrixXd complete_rows(const std::vector<const AlignedPredictor*>& numeric) {
  // Reads the row count from the first predictor, so the list must not be empty and all predictors
  // must cover the same rows.
  const size_t n = numeric.front()->numbers.size();
  std::vector<size_t> rows;
  for (size_t i = 0; i < n; ++i)
    if (std::none_of(numeric.begin(), numeric.end(), [&](const AlignedPredictor* p) { return std::isnan(p->numbers[i]); }))
      rows.push_back(i);
  Eigen::MatrixXd z(static_cast<Eigen::Index>(rows.size()), static_cast<Eigen::Index>(numeric.size()));
  for (size_t j = 0; j < numeric.size(); ++j)
    for (size_t i = 0; i < rows.size(); ++i)
      z(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(j)) = numeric[j]->numbers[rows[i]];
  return z;
}

Eigen::MatrixXd without_column(const Eigen::MatrixXd& z, Eigen::Index c) {
  Eigen::MatrixXd x(z.rows(), z.cols() - 1);
  for (Eigen::Index j = 0, k = 0; j < z.cols(); ++j)
    if (j != c) x.col(k++) = z.col(j);
  return x;
}

// R^2 of the ridge fit (alpha 1, intercept unpenalised) of y on x.
double ridge_r_squared(const Eigen::MatrixXd& x, const Eigen::VectorXd& y) {
  // Centring both sides takes the place of an intercept column, which keeps the intercept out of
  // the penalty.
  const Eigen::MatrixXd xc = x.rowwise() - x.colwise().mean();
  const Eigen::VectorXd yc = y.array() - y.mean();
  Eigen::MatrixXd gram = xc.transpose() * xc;
  // The added 1 makes the matrix positive definite, so the solve works even when two predictors
  // are identical or one is constant.
  gram.diagonal().array() += 1.0;
  const Eigen::VectorXd beta = gram.ldlt().solve(xc.transpose() * yc);
  const Eigen::VectorXd residual = yc - xc * beta;
  const double m = static_cast<double>(y.size());
  const double residual_variance = (residual.array() - residual.mean()).square().sum() / m;
  return 1.0 - residual_variance / (yc.squaredNorm() / m);
}

}  // namespace

bool CollinearityReview::flagged() const {
  return !pairs.empty() ||
         std::any_of(vifs.begin(), vifs.end(), [](const VarianceInflation& v) { return v.vif >= kHighVif; });
}

std::vector<CorrelatedPair> correlated_pairs(const std::vector<const AlignedPredictor*>& numeric) {
  std::vector<CorrelatedPair> pairs;
  for (size_t a = 0; a < numeric.size(); ++a)
    for (size_t b = a + 1; b < numeric.size(); ++b) {
      const double r = pairwise_r(numeric[a]->numbers, numeric[b]->numbers);
      // Comparison with NaN is false, so a pair without a defined r drops out here.
      if (std::abs(r) >= kCollinearR) pairs.push_back({numeric[a]->name, numeric[b]->name, r});
    }
  return pairs;
}

std::vector<VarianceInflation> _quick_vif(const std::vector<const AlignedPredictor*>& numeric) {
  std::vector<VarianceInflation> out;
  if (numeric.size() < 2) return out;
  const Eigen::MatrixXd z = complete_rows(numeric);
  for (Eigen::Index c = 0; c < z.cols(); ++c) {
    const Eigen::VectorXd y = z.col(c);
    // A constant column has zero variance, by which R^2 would be divided. The size test must come
    // first because y[0] needs a row.
    if (y.size() == 0 || (y.array() == y[0]).all()) continue;
    const double r2 = ridge_r_squared(without_column(z, c), y);
    // An R^2 of 0.9 gives a VIF of 10; the floor of 1e-6 caps it at a million when the others
    // reproduce the predictor exactly.
    out.push_back({numeric[static_cast<size_t>(c)]->name, 1.0 / std::max(1e-6, 1.0 - r2)});
  }
  return out;
}

CollinearityReview review_collinearity(const std::vector<const AlignedPredictor*>& numeric) {
  if (numeric.size() < 2) return {};
  return {correlated_pairs(numeric), _quick_vif(numeric)};
}

}  // namespace morvane::predictors
