/*
 * Checks the shuffled and the stratified k-fold splitters by the properties of their folds instead
 * of by fixed row lists, because which rows land together depends on the seed. Both splitters go
 * through expect_partition, and the stratified one must also reach the per-class test counts that
 * scikit-learn gives. Splits that cannot be made must throw.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>

#include "ml_reference.h"
#include "stats/ml/cross_validation.h"

namespace morvane::ml {
namespace {

using testing::ml_reference;

// Every row is tested exactly once, and train + test of each fold are all rows.
void expect_partition(const std::vector<Fold>& folds, int n) {
  std::vector<int> tested(static_cast<size_t>(n), 0);
  for (const Fold& fold : folds) {
    // The sizes add up to n and, below, the union also has n members; together this rules out a
    // row that sits in both train and test.
    EXPECT_EQ(static_cast<int>(fold.train.size() + fold.test.size()), n);
    EXPECT_TRUE(std::ranges::is_sorted(fold.train) && std::ranges::is_sorted(fold.test));
    for (int row : fold.test) ++tested.at(static_cast<size_t>(row));
    std::set<int> all(fold.train.begin(), fold.train.end());
    all.insert(fold.test.begin(), fold.test.end());
    EXPECT_EQ(static_cast<int>(all.size()), n);
  }
  EXPECT_TRUE(std::ranges::all_of(tested, [](int t) { return t == 1; }));
}

TEST(CrossValidation, KFoldSizesAndShuffle) {
  const std::vector<Fold> folds = shuffled_k_fold(23, 5, 42);
  ASSERT_EQ(folds.size(), 5u);
  expect_partition(folds, 23);
  std::vector<size_t> sizes;
  for (const Fold& f : folds) sizes.push_back(f.test.size());
  // 23 rows in 5 folds are 4 each with 3 left over, and the first three folds take one extra row
  // each.
  EXPECT_EQ(sizes, (std::vector<size_t>{5, 5, 5, 4, 4}));
  EXPECT_NE(folds[0].test, (std::vector<int>{0, 1, 2, 3, 4}));  // shuffled
  EXPECT_EQ(shuffled_k_fold(23, 5, 42)[2].test, folds[2].test);  // reproducible
  EXPECT_NE(shuffled_k_fold(23, 5, 43)[2].test, folds[2].test);
}

TEST(CrossValidation, StratifiedClassCountsPerFoldMatchScikitLearn) {
  for (const std::string key : {"strata_a", "strata_b", "strata_c"}) {
    // The labels line starts with the number of folds; the class codes follow it.
    const std::vector<double>& numbers = ml_reference().numbers(key + "_labels");
    const int k = static_cast<int>(numbers[0]);
    const std::vector<int> labels(numbers.begin() + 1, numbers.end());
    const Eigen::MatrixXd expected = ml_reference().matrix(key + "_counts");
    const std::vector<Fold> folds = stratified_k_fold(labels, k, 7);
    ASSERT_EQ(static_cast<Eigen::Index>(folds.size()), expected.rows()) << key;
    expect_partition(folds, static_cast<int>(labels.size()));
    for (size_t f = 0; f < folds.size(); ++f) {
      Eigen::VectorXd counts = Eigen::VectorXd::Zero(expected.cols());
      // The class code is used directly as an index, so the fixture's codes must run from 0 to the
      // number of count columns minus 1.
      for (int row : folds[f].test) counts(labels[static_cast<size_t>(row)]) += 1;
      EXPECT_EQ(counts, expected.row(static_cast<Eigen::Index>(f)).transpose()) << key << " fold " << f;
    }
  }
}

TEST(CrossValidation, ImpossibleSplitsAreRejected) {
  EXPECT_THROW(shuffled_k_fold(3, 4, 0), std::invalid_argument);
  EXPECT_THROW(shuffled_k_fold(10, 1, 0), std::invalid_argument);
  // Each class has two rows, too few to put one into each of three folds.
  EXPECT_THROW(stratified_k_fold({0, 0, 1, 1}, 3, 0), std::invalid_argument);
  EXPECT_THROW(stratified_k_fold({0, -1, 1}, 2, 0), std::invalid_argument);
}

}  // namespace
}  // namespace morvane::ml
