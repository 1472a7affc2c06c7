/*
 * Builds data from a known linear rule, fits a ridge model and checks that shuffling a column
 * lowers the score in line with its weight in that rule. The score is passed in as a callback on
 * the feature matrix, so the routine needs no knowledge of the model.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "stats/ml/permutation_importance.h"
#include "stats/ml/random_stream.h"
#include "stats/ml/ridge.h"

namespace morvane::ml {
namespace {

TEST(PermutationImportance, UsedColumnsMatterUnusedOnesDoNot) {
  RandomStream random(5);
  Eigen::MatrixXd x(200, 3);
  Eigen::VectorXd y(200);
  for (int i = 0; i < 200; ++i) {
    for (int j = 0; j < 3; ++j) x(i, j) = random.normal();
    y(i) = 2 * x(i, 0) + 0.5 * x(i, 1) + 0.1 * random.normal();
  }
  LinearFit fit = ridge(x, y);
  // With an exact zero, shuffling column 2 cannot change any prediction, so the checks below can
  // demand a mean and deviation of exactly 0.
  fit.coefficients(2) = 0;  // a model that ignores column 2
  const auto score = [&](const Eigen::MatrixXd& m) { return fit.score(m, y); };
  const PermutationImportance result = permutation_importance(x, score, 10, 42);
  ASSERT_EQ(result.drops.rows(), 3);
  ASSERT_EQ(result.drops.cols(), 10);
  EXPECT_GT(result.mean(0), 1.0);  // R² drops by about 2 · 4 / 4.25
  // Column 1 contributes 0.25 of a variance of about 4.26, so the expected drop is about 2 · 0.25
  // / 4.26 = 0.12.
  EXPECT_GT(result.mean(1), 0.05);
  EXPECT_LT(result.mean(1), result.mean(0));
  EXPECT_EQ(result.mean(2), 0.0);
  EXPECT_EQ(result.standard_deviation(2), 0.0);
  EXPECT_GT(result.standard_deviation(0), 0.0);
  EXPECT_EQ(permutation_importance(x, score, 10, 42).drops, result.drops);
}

TEST(PermutationImportance, BadInputIsRejected) {
  const auto score = [](const Eigen::MatrixXd&) { return 0.0; };
  EXPECT_THROW(permutation_importance(Eigen::MatrixXd(0, 2), score), std::invalid_argument);
  EXPECT_THROW(permutation_importance(Eigen::MatrixXd::Ones(3, 2), score, 0), std::invalid_argument);
}

}  // namespace
}  // namespace morvane::ml
