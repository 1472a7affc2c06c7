/*
 * Checks the steps that turn raw columns into a numeric matrix: filling gaps with the median or
 * the most frequent value, scaling, and one-hot encoding. Numeric results are compared with
 * scikit-learn's; the handling of ties, missing cells and mixed types is fixed by small examples.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "ml_reference.h"
#include "stats/ml/preprocessing.h"

namespace morvane::ml {
namespace {

using testing::ml_reference;

TEST(Preprocessing, MedianImputationAndScalingMatchScikitLearn) {
  const Eigen::MatrixXd imputed = impute_median(ml_reference().matrix("impute_x"));
  EXPECT_TRUE(imputed.isApprox(ml_reference().matrix("impute_median"), 1e-14));
  // Scaling starts from the matrix imputed here, so a wrong median would show up in this
  // comparison too.
  const Eigen::MatrixXd scaled = standard_scale(imputed);
  EXPECT_LT((scaled - ml_reference().matrix("standard_scale")).cwiseAbs().maxCoeff(), 1e-12);
  // A constant column has a standard deviation of 0; it must come out as zeros, not as the NaN of
  // 0 / 0.
  EXPECT_TRUE(scaled.col(2).isZero());  // the constant column
}

TEST(Preprocessing, MedianOfAnEvenCountIsTheMeanOfTheMiddleTwo) {
  Eigen::MatrixXd x(5, 1);
  x << 7, NAN, 1, 4, 10;
  // The values present are 1, 4, 7 and 10 in order, so the gap gets (4 + 7) / 2 = 5.5.
  EXPECT_EQ(impute_median(x)(1, 0), 5.5);
}

TEST(Preprocessing, ColumnWithoutValuesCannotBeImputed) {
  Eigen::MatrixXd x(2, 2);
  x << 1, NAN, 2, NAN;
  EXPECT_THROW(impute_median(x), std::invalid_argument);
  EXPECT_THROW(most_frequent({Missing{}, Missing{}}), std::invalid_argument);
}

TEST(Preprocessing, MostFrequentPrefersTheSmallestOfEqualCounts) {
  const std::vector<Value> column{std::string("m"), std::string("f"), Missing{}, std::string("m"),
                                  std::string("f"), std::string("x")};
  // "m" and "f" both occur twice, and "f" sorts first even though "m" appears first in the column.
  EXPECT_EQ(std::get<std::string>(most_frequent(column)), "f");
  EXPECT_EQ(std::get<std::string>(impute_most_frequent(column)[2]), "f");
  EXPECT_EQ(std::get<std::string>(most_frequent({std::string("b"), std::string("a"), std::string("b")})), "b");
}

TEST(Preprocessing, OneHotColumnsFollowAscendingCategories) {
  const std::vector<Value> column{std::string("red"), std::string("blue"), Missing{}, std::string("green"),
                                  std::string("blue")};
  const OneHot encoded = one_hot(column);
  ASSERT_EQ(encoded.categories.size(), 3u);
  EXPECT_EQ(std::get<std::string>(encoded.categories[0]), "blue");
  EXPECT_EQ(std::get<std::string>(encoded.categories[2]), "red");
  Eigen::MatrixXd expected(5, 3);
  // The columns are blue, green and red; the third row is missing and gets no 1 at all instead of
  // a category of its own.
  expected << 0, 0, 1,  1, 0, 0,  0, 0, 0,  0, 1, 0,  1, 0, 0;
  EXPECT_EQ(encoded.columns, expected);
}

TEST(Preprocessing, OneHotOrdersNumbersBeforeTexts) {
  // The order is True, 2, 10, "b": numbers compare by value, whereas as texts "10" would come
  // before "2".
  const OneHot encoded = one_hot({std::string("b"), int64_t{10}, int64_t{2}, true});
  ASSERT_EQ(encoded.categories.size(), 4u);
  EXPECT_EQ(to_text(encoded.categories[0]), "True");  // True counts as 1
  EXPECT_EQ(to_text(encoded.categories[1]), "2");
  EXPECT_EQ(to_text(encoded.categories[3]), "b");
}

}  // namespace
}  // namespace morvane::ml
