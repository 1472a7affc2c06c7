/*
 * Tests the numerical core of the logistic regressions apart from any text or table. The binary
 * and the multinomial fit run on the design matrix that statsmodels fitted, and their estimates,
 * standard errors, log-likelihood and rank are compared with its results. Both kinds of fit are
 * first brought into one flat coefficient order, so a single loop can check them. Further tests
 * cover data without a finite maximum, agreement of the two probability functions, extreme linear
 * predictors and rejected input.
 */
#include "stats/statistical_functions/logistic_model.h"

#include <cmath>
#include <stdexcept>

#include <gtest/gtest.h>

#include "test_logistic_fixture.h"

namespace morvane {
namespace {

using reference::expect_close;

class LogisticCore : public ::testing::TestWithParam<std::string> {};

// The core alone on the design statsmodels fitted (the collinear case: w = 2 x, compared with
// the minimum-norm split of the fit without w).
TEST_P(LogisticCore, AgreesWithStatsmodels) {
  const auto& c = reference::logistic_cases().at(GetParam());
  const auto& results = c.at("results");
  const Eigen::MatrixXd x = reference::design_of(c);
  const std::vector<int> codes = reference::codes_of(c);
  const auto& coefficients = results.at("coefficients");

  Eigen::VectorXd estimates, errors;
  double log_likelihood = 0;
  Eigen::Index rank = 0;
  // The kind of the case picks the fit; both branches fill the same four variables for the common
  // checks below.
  if (c.at("kind") == "logistic") {
    Eigen::VectorXd y(static_cast<Eigen::Index>(codes.size()));
    // The binary fit takes its outcome as doubles 0 and 1, while the multinomial fit takes the
    // integer codes directly.
    for (size_t i = 0; i < codes.size(); ++i) y(static_cast<Eigen::Index>(i)) = codes[i];
    const LogisticFit fit = fit_logistic(x, y);
    EXPECT_TRUE(fit.converged);
    EXPECT_LE(fit.iterations, 200);
    estimates = fit.coefficients;
    // Standard errors are the square roots of the covariance diagonal.
    errors = fit.covariance.diagonal().cwiseSqrt();
    log_likelihood = fit.log_likelihood;
    rank = fit.rank;
  } else {
    const int classes = static_cast<int>(c.at("categories").size());
    const MultinomialFit fit = fit_multinomial(x, codes, classes);
    EXPECT_TRUE(fit.converged);
    EXPECT_LE(fit.iterations, 35);
    // The reference lists coefficient-major (every class of a column together).
    const Eigen::MatrixXd by_column = fit.coefficients.transpose();
    // Eigen stores by columns, so the transposed matrix reads out all classes of one design
    // column, then those of the next. The Map only points at by_column; assigning to estimates
    // makes the copy that outlives this branch.
    estimates = Eigen::Map<const Eigen::VectorXd>(by_column.data(), by_column.size());
    // The diagonal runs class by class, so it is reshaped to columns by classes and transposed
    // like the coefficients. With two columns and three classes, c1 x1 c2 x2 becomes c1 c2 x1 x2.
    const Eigen::VectorXd variances = fit.covariance.diagonal();
    const Eigen::MatrixXd se =
        Eigen::Map<const Eigen::MatrixXd>(variances.data(), x.cols(), classes - 1).cwiseSqrt().transpose();
    errors = Eigen::Map<const Eigen::VectorXd>(se.data(), se.size());
    log_likelihood = fit.log_likelihood;
    rank = fit.rank;
  }
  // Has to stop the test on a mismatch, because the loop indexes both sides with the same i.
  ASSERT_EQ(estimates.size(), static_cast<Eigen::Index>(coefficients.size()));
  for (size_t i = 0; i < coefficients.size(); ++i) {
    const auto& ref = coefficients[i];
    const std::string name = ref.at("name").get<std::string>();
    expect_close(estimates(static_cast<Eigen::Index>(i)), ref.at("params"), name);
    expect_close(errors(static_cast<Eigen::Index>(i)), ref.at("bse"), name + " SE");
  }
  // Held to a tighter tolerance than the coefficients, 1e-9 instead of the default 1e-6.
  expect_close(log_likelihood, results.at("llf"), "log-likelihood", 1e-9);
  // The intercept is taken off the rank, and each remaining independent column counts once per
  // non-baseline category: rank 3 with three categories gives (3 - 1) × 2 = 4. A collinear column
  // adds nothing to the rank and so nothing to the df.
  const double blocks = static_cast<double>(c.at("categories").size()) - 1;  // df per design column
  EXPECT_EQ(static_cast<double>(rank - 1) * blocks, results.at("df_model").get<double>());
}

INSTANTIATE_TEST_SUITE_P(Statsmodels, LogisticCore,
                         ::testing::Values("mixed", "intercept_best", "collinear", "mixed3", "numeric4", "collinear3"));

// Perfect separation has no maximum: the fit runs out of steps and stands where it stopped,
// with every number finite and the likelihood close to its supremum 0.
TEST(LogisticCore, PerfectSeparationStopsWithFiniteNumbers) {
  Eigen::MatrixXd x(10, 2);
  x.col(0).setOnes();
  // The zeros end at x = 4 and the ones begin at 5.5, so a threshold between them splits the
  // classes without error.
  x.col(1) << 1, 2, 2.5, 3, 4, 5.5, 6, 7, 8, 9;
  Eigen::VectorXd y(10);
  y << 0, 0, 0, 0, 0, 1, 1, 1, 1, 1;
  const LogisticFit fit = fit_logistic(x, y);
  EXPECT_FALSE(fit.converged);
  EXPECT_TRUE(fit.coefficients.allFinite());
  EXPECT_TRUE(fit.covariance.allFinite());
  EXPECT_GT(fit.coefficients(1), 0);
  EXPECT_GT(fit.log_likelihood, -1e-6);
  // A log-likelihood is a sum of logs of probabilities and cannot exceed 0.
  EXPECT_LE(fit.log_likelihood, 0);
  // The separating slope is the least certain of all: its Wald z is near 0.
  EXPECT_LT(std::abs(fit.coefficients(1)) / std::sqrt(fit.covariance(1, 1)), 0.1);

  // Three classes in the separate ranges 1 to 3, 4 to 6 and 7 to 9. The bound on the likelihood is
  // looser than in the binary case, and convergence is not checked.
  Eigen::MatrixXd x3(9, 2);
  x3.col(0).setOnes();
  x3.col(1) << 1, 2, 3, 4, 5, 6, 7, 8, 9;
  const MultinomialFit multi = fit_multinomial(x3, {0, 0, 0, 1, 1, 1, 2, 2, 2}, 3);
  EXPECT_TRUE(multi.coefficients.allFinite());
  EXPECT_TRUE(multi.covariance.allFinite());
  EXPECT_GT(multi.log_likelihood, -1e-3);
}

TEST(LogisticCore, ProbabilitiesOfBothFormsAgree) {
  const auto& c = reference::logistic_cases().at("mixed");
  const Eigen::MatrixXd x = reference::design_of(c);
  Eigen::VectorXd beta(x.cols());
  for (Eigen::Index i = 0; i < beta.size(); ++i) beta(i) = c.at("results").at("coefficients")[i].at("params");
  const Eigen::VectorXd p = logistic_probabilities(x, beta);
  // With two classes the coefficients form a single column, so the vector serves as the matrix.
  // Column 1 of the result is the probability of class 1, the one the binary form returns.
  const Eigen::MatrixXd both = multinomial_probabilities(x, beta);
  ASSERT_EQ(both.cols(), 2);
  EXPECT_LT((both.col(1) - p).cwiseAbs().maxCoeff(), 1e-14);
  EXPECT_LT((both.rowwise().sum().array() - 1).abs().maxCoeff(), 1e-14);
  // Far out in either tail the probabilities neither overflow nor round to NaN.
  Eigen::MatrixXd far(2, 1);
  // exp(1000) overflows a double, so the plain exp(x) / (1 + exp(x)) would be infinity over
  // infinity, a NaN. The tails are compared exactly, with no tolerance.
  far << 1000, -1000;
  const Eigen::VectorXd tails = logistic_probabilities(far, Eigen::VectorXd::Ones(1));
  EXPECT_EQ(tails(0), 1.0);
  EXPECT_EQ(tails(1), 0.0);
}

TEST(LogisticCore, RejectsMalformedInput) {
  const Eigen::MatrixXd x = Eigen::MatrixXd::Ones(3, 1);
  // In order: two outcomes for three rows, an outcome other than 0 or 1, no rows at all, a code
  // outside 0 to 2 for three classes, and a single class, which leaves nothing to compare with the
  // baseline.
  EXPECT_THROW(fit_logistic(x, Eigen::Vector2d(0, 1)), std::invalid_argument);
  EXPECT_THROW(fit_logistic(x, Eigen::Vector3d(0, 2, 1)), std::invalid_argument);
  EXPECT_THROW(fit_logistic(Eigen::MatrixXd(0, 1), Eigen::VectorXd(0)), std::invalid_argument);
  EXPECT_THROW(fit_multinomial(x, {0, 1, 3}, 3), std::invalid_argument);
  EXPECT_THROW(fit_multinomial(x, {0, 0, 0}, 1), std::invalid_argument);
}

}  // namespace
}  // namespace morvane
