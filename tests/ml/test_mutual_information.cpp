#include <gtest/gtest.h>

#include <stdexcept>

#include "ml_reference.h"
#include "stats/ml/mutual_information.h"
#include "stats/ml/random_stream.h"

namespace morvane::ml {
namespace {

using testing::ml_reference;

// Without ties the jitter moves no neighbour, so the estimates match scikit-learn's exactly
// up to rounding, whatever noise was drawn.
TEST(MutualInformation, MatchesScikitLearnOnContinuousColumns) {
  const Eigen::MatrixXd x = ml_reference().matrix("mi_x");
  const Eigen::VectorXd classif = mutual_information_classif(x, ml_reference().labels("mi_classes"), 1);
  const Eigen::VectorXd regression = mutual_information_regression(x, ml_reference().vector("mi_y"), 1);
  const Eigen::VectorXd expected_classif = ml_reference().vector("mi_classif");
  const Eigen::VectorXd expected_regression = ml_reference().vector("mi_regression");
  for (Eigen::Index j = 0; j < x.cols(); ++j) {
    EXPECT_NEAR(classif(j), expected_classif(j), 1e-9) << j;
    EXPECT_NEAR(regression(j), expected_regression(j), 1e-9) << j;
  }
}

class Links : public ::testing::Test {
 protected:
  static constexpr int n = 500;
  Eigen::MatrixXd x{n, 2};
  Eigen::VectorXd y{n};
  std::vector<int> classes = std::vector<int>(n);

  void SetUp() override {
    RandomStream random(3);
    for (int i = 0; i < n; ++i) {
      x(i, 0) = random.normal();  // y and the classes are functions of it
      x(i, 1) = random.normal();  // independent of both
      y(i) = x(i, 0) * x(i, 0) * x(i, 0);
      classes[static_cast<size_t>(i)] = x(i, 0) > 0.5 ? 2 : (x(i, 0) > -0.5 ? 1 : 0);
    }
  }
};

TEST_F(Links, IndependentNearZeroDeterministicLarge) {
  const Eigen::VectorXd regression = mutual_information_regression(x, y, 42);
  EXPECT_GT(regression(0), 2.5);  // the estimate for a deterministic link grows like log n
  EXPECT_LT(regression(1), 0.03);
  const Eigen::VectorXd classif = mutual_information_classif(x, classes, 42);
  EXPECT_GT(classif(0), 0.9);  // the class entropy is about ln 3 = 1.1
  EXPECT_LT(classif(1), 0.03);
}

TEST_F(Links, TiedValuesAreSeparatedByTheJitter) {
  Eigen::MatrixXd dummy(n, 1);
  for (int i = 0; i < n; ++i) dummy(i, 0) = classes[static_cast<size_t>(i)] == 2 ? 1.0 : 0.0;
  const Eigen::VectorXd classif = mutual_information_classif(dummy, classes, 42);
  EXPECT_TRUE(std::isfinite(classif(0)));
  EXPECT_GT(classif(0), 0.3);
  EXPECT_EQ(classif, mutual_information_classif(dummy, classes, 42));  // reproducible
}

TEST(MutualInformation, SingleMemberClassesAreLeftOut) {
  Eigen::MatrixXd x(7, 1);
  x << 0.1, 0.5, 0.2, 0.9, 0.3, 0.8, 5.0;
  EXPECT_NO_THROW(mutual_information_classif(x, {0, 1, 0, 1, 0, 1, 2}, 0));
  EXPECT_THROW(mutual_information_classif(x.topRows(3), {0, 1, 0}, 0), std::invalid_argument);
}

}  // namespace
}  // namespace morvane::ml
