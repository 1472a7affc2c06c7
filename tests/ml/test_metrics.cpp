/*
 * Checks AUC, macro F1, accuracy and R² first against scikit-learn's values and then on small
 * inputs whose results can be worked out by hand. The small cases fix the conventions for ties, a
 * single class, a constant truth and mismatched sizes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "ml_reference.h"
#include "stats/ml/metrics.h"

namespace morvane::ml {
namespace {

using testing::ml_reference;

TEST(Metrics, MatchScikitLearn) {
  const auto& ref = ml_reference();
  EXPECT_NEAR(roc_auc(ref.labels("auc_truth"), ref.vector("auc_scores")), ref.number("auc"), 1e-14);
  EXPECT_NEAR(macro_f1(ref.labels("f1_truth"), ref.labels("f1_predicted")), ref.number("f1_macro"), 1e-14);
  EXPECT_NEAR(accuracy(ref.labels("f1_truth"), ref.labels("f1_predicted")), ref.number("accuracy"), 1e-14);
  EXPECT_NEAR(r_squared(ref.vector("r2_truth"), ref.vector("r2_predicted")), ref.number("r2"), 1e-12);
}

TEST(Metrics, TiedScoresCountOneHalf) {
  EXPECT_EQ(roc_auc({0, 1}, Eigen::Vector2d(0.5, 0.5)), 0.5);
  // Of the four negative-positive pairs three are ordered correctly and 0.4 against 0.4 is a tie:
  // (3 + 0.5) / 4 = 0.875.
  EXPECT_EQ(roc_auc({0, 0, 1, 1}, Eigen::Vector4d(0.1, 0.4, 0.4, 0.9)), 0.875);
}

TEST(Metrics, AucWithOneClassIsUndefined) {
  // One class leaves no pairs to compare, which yields NaN, whereas a label other than 0 or 1
  // throws.
  EXPECT_TRUE(std::isnan(roc_auc({1, 1, 1}, Eigen::Vector3d(0.1, 0.2, 0.3))));
  EXPECT_THROW(roc_auc({0, 2}, Eigen::Vector2d(0.1, 0.2)), std::invalid_argument);
}

TEST(Metrics, RSquaredOfAConstantTruth) {
  const Eigen::Vector3d truth(2, 2, 2);
  EXPECT_EQ(r_squared(truth, truth), 1.0);
  // The truth has no variance to divide by, so the result is set by convention: 1 for a perfect
  // prediction, otherwise 0.
  EXPECT_EQ(r_squared(truth, Eigen::Vector3d(2, 2, 3)), 0.0);
}

TEST(Metrics, SizesMustAgree) {
  EXPECT_THROW(accuracy({1, 0}, {1}), std::invalid_argument);
  EXPECT_THROW(macro_f1({}, {}), std::invalid_argument);
  EXPECT_THROW(r_squared(Eigen::Vector2d(1, 2), Eigen::Vector3d(1, 2, 3)), std::invalid_argument);
}

}  // namespace
}  // namespace morvane::ml
