/*
 * Trains random forests on synthetic data whose informative columns are known and checks the
 * feature importances they report. Exact values depend on the random draws, so the tests check
 * order, sum and rough size, with fixed seeds for repeatability. built_data supplies the data, and
 * expect_strong_weak_noise holds the regressor and the classifier to the same ranking.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "stats/ml/random_forest.h"
#include "stats/ml/random_stream.h"

namespace morvane::ml {
namespace {

// Columns: 0 strong, 1 weak, 2 noise, 3 a 0/1 noise column (split from code histograms).
struct BuiltData {
  Eigen::MatrixXd x;
  Eigen::VectorXd y;
  std::vector<int> classes;
};

BuiltData built_data(int n) {
  // The seed is fixed and all values come from one stream, so adding or reordering draws changes
  // the data of each test in this group.
  RandomStream random(11);
  BuiltData d{Eigen::MatrixXd(n, 4), Eigen::VectorXd(n), std::vector<int>(static_cast<size_t>(n))};
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < 3; ++j) d.x(i, j) = random.normal();
    d.x(i, 3) = random.uniform() < 0.5 ? 1.0 : 0.0;
    // Columns 0 and 1 contribute variances of 9 and 1 and the noise 0.25, which leaves wide
    // margins for the bounds on the importances.
    d.y(i) = 3 * d.x(i, 0) + 1 * d.x(i, 1) + 0.5 * random.normal();
    // Class 1 lies above 0.3, class 2 below -2 and class 0 between them, so the codes do not
    // follow the order of y.
    d.classes[static_cast<size_t>(i)] = d.y(i) > 0.3 ? 1 : (d.y(i) < -2 ? 2 : 0);
  }
  return d;
}

void expect_strong_weak_noise(const Eigen::VectorXd& importances) {
  EXPECT_NEAR(importances.sum(), 1.0, 1e-12);
  EXPECT_TRUE((importances.array() >= 0).all());
  EXPECT_GT(importances(0), importances(1));
  EXPECT_GT(importances(1), importances(2));
  EXPECT_GT(importances(1), importances(3));
  EXPECT_GT(importances(0), 0.5);
}

TEST(RandomForest, RegressorRanksStrongWeakNoise) {
  const BuiltData d = built_data(400);
  expect_strong_weak_noise(random_forest_regressor(d.x, d.y, {100, 0, 5}).importances);
}

TEST(RandomForest, ClassifierRanksStrongWeakNoise) {
  const BuiltData d = built_data(400);
  expect_strong_weak_noise(random_forest_classifier(d.x, d.classes, {100, 0, 5}).importances);
}

TEST(RandomForest, SameSeedSameForest) {
  const BuiltData d = built_data(150);
  const ForestOptions options{20, 0, 3};
  EXPECT_EQ(random_forest_classifier(d.x, d.classes, options).importances,
            random_forest_classifier(d.x, d.classes, options).importances);
  // Only the last option, the seed, differs between these two calls.
  EXPECT_NE(random_forest_regressor(d.x, d.y, options).importances,
            random_forest_regressor(d.x, d.y, {20, 0, 4}).importances);
}

TEST(RandomForest, DuplicatedColumnSharesItsImportance) {
  // With all features tried at every split, equal columns win ties at random: each gets a share.
  BuiltData d = built_data(300);
  // Copied after y was computed, so both columns explain the outcome equally well. An even split
  // would give each nearly half of the importance; 0.2 leaves room for chance.
  d.x.col(2) = d.x.col(0);
  const Eigen::VectorXd importances = random_forest_regressor(d.x, d.y, {100, 0, 1}).importances;
  EXPECT_GT(importances(0), 0.2);
  EXPECT_GT(importances(2), 0.2);
}

TEST(RandomForest, ConstantOutcomeOrColumnsGiveNoSplits) {
  const BuiltData d = built_data(50);
  // Without a split there is no total to normalize by, so the importances must stay at zero and
  // not become NaN.
  EXPECT_TRUE(random_forest_regressor(d.x, Eigen::VectorXd::Constant(50, 2.5), {10, 0, 1}).importances.isZero());
  const Eigen::MatrixXd flat = Eigen::MatrixXd::Ones(50, 3);
  EXPECT_TRUE(random_forest_classifier(flat, d.classes, {10, 0, 1}).importances.isZero());
}

TEST(RandomForest, BadInputIsRejected) {
  const BuiltData d = built_data(20);
  EXPECT_THROW(random_forest_regressor(d.x, d.y.head(5)), std::invalid_argument);
  EXPECT_THROW(random_forest_classifier(d.x, d.classes, {0, 0, 1}), std::invalid_argument);
  // The second option asks for 9 features per split, but the data has only 4 columns.
  EXPECT_THROW(random_forest_classifier(d.x, d.classes, {10, 9, 1}), std::invalid_argument);
}

}  // namespace
}  // namespace morvane::ml
