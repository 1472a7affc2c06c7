/*
 * Compares the lasso, elastic net and ridge fits with coefficients stored from scikit-learn, all
 * on the same regression data that the fixture loads anew for each test. Solver accuracy is tested
 * twice: with tight stopping settings against a narrow tolerance, and with the defaults against a
 * wider one. The remaining tests cover the score, degenerate columns and rejected input.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "ml_reference.h"
#include "stats/ml/elastic_net.h"
#include "stats/ml/ridge.h"

namespace morvane::ml {
namespace {

using testing::ml_reference;

// The reference line holds the intercept followed by the coefficients.
void expect_fit(const LinearFit& fit, const std::string& key, double tolerance) {
  const std::vector<double>& expected = ml_reference().numbers(key);
  // A fatal assertion, because the loop below would otherwise index past the end of the expected
  // values; it leaves only this helper, and the calling test goes on.
  ASSERT_EQ(static_cast<size_t>(fit.coefficients.size()) + 1, expected.size()) << key;
  EXPECT_NEAR(fit.intercept, expected[0], tolerance) << key;
  for (Eigen::Index j = 0; j < fit.coefficients.size(); ++j)
    EXPECT_NEAR(fit.coefficients(j), expected[static_cast<size_t>(j) + 1], tolerance) << key << " b" << j;
}

class LinearModels : public ::testing::Test {
 protected:
  Eigen::MatrixXd x = ml_reference().matrix("regression_x");
  Eigen::VectorXd y = ml_reference().matrix("regression_y").reshaped();
};

TEST_F(LinearModels, LassoAndElasticNetReachScikitLearnsOptimum) {
  // The penalty stays text because it is also part of the fixture key: "0.2" selects "lasso_0.2".
  for (const char* alpha : {"0.01", "0.2"}) {
    const double a = std::stod(alpha);
    expect_fit(lasso(x, y, a, 5000, 1e-10), std::string("lasso_") + alpha, 1e-6);
    expect_fit(elastic_net(x, y, {a, 0.5, 5000, 1e-10}), std::string("elastic_net_") + alpha, 1e-6);
  }
}

TEST_F(LinearModels, DefaultsStopCloseToTheOptimum) {
  // tol 1e-4 on the duality gap leaves a small error along the correlated columns 0 and 5.
  expect_fit(lasso(x, y), "lasso_0.01", 5e-3);
  expect_fit(elastic_net(x, y), "elastic_net_0.01", 5e-3);
}

TEST_F(LinearModels, LassoZeroesTheWeakCoefficients) {
  const LinearFit fit = lasso(x, y, 0.2, 5000, 1e-10);
  // Compared exactly: the L1 penalty sets weak coefficients to zero itself, while a ridge penalty
  // would only shrink them.
  EXPECT_EQ(fit.coefficients(2), 0.0);
  EXPECT_EQ(fit.coefficients(3), 0.0);
}

TEST_F(LinearModels, RidgeMatchesScikitLearn) {
  expect_fit(ridge(x, y, 1.0), "ridge_1.0", 1e-9);
  expect_fit(ridge(x, y, 25.0), "ridge_25.0", 1e-9);
}

TEST_F(LinearModels, ScoreIsTheCoefficientOfDetermination) {
  // With a penalty of 0 ridge is ordinary least squares, which is what makes the residuals sum to
  // zero below.
  const LinearFit fit = ridge(x, y, 0.0);
  const Eigen::VectorXd residual = y - fit.predict(x);
  const double total = (y.array() - y.mean()).matrix().squaredNorm();
  EXPECT_NEAR(fit.score(x, y), 1 - residual.squaredNorm() / total, 1e-12);
  EXPECT_NEAR(residual.sum(), 0.0, 1e-9);  // least squares with an intercept
}

TEST_F(LinearModels, BadInputIsRejectedWithAReason) {
  EXPECT_THROW(ridge(Eigen::MatrixXd(0, 3), Eigen::VectorXd(0)), std::invalid_argument);
  EXPECT_THROW(ridge(x, y.head(10)), std::invalid_argument);
  EXPECT_THROW(elastic_net(x, y, {0.01, 1.5}), std::invalid_argument);
  Eigen::MatrixXd holed = x;
  holed(3, 2) = std::nan("");
  try {
    lasso(holed, y);
    // Reached only if lasso returns normally; FAIL records the failure and leaves the test.
    FAIL() << "a NaN cell was accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("missing"), std::string::npos) << e.what();
  }
}

TEST_F(LinearModels, AllZeroColumnGetsNoWeight) {
  Eigen::MatrixXd padded(x.rows(), x.cols() + 1);
  // The comma initializer places the zero column to the right of x, so its index is x.cols().
  padded << x, Eigen::VectorXd::Zero(x.rows());
  EXPECT_EQ(lasso(padded, y).coefficients(x.cols()), 0.0);
  EXPECT_NEAR(ridge(padded, y).coefficients(x.cols()), 0.0, 1e-12);
}

}  // namespace
}  // namespace morvane::ml
