/*
 * Fits the L1, L2 and elastic-net logistic models to a two-class and a three-class data set and
 * compares intercepts and weights with scikit-learn's. The parameterized fixture builds its keys
 * from the data set name, so each solver test runs once per data set. The plain tests then cover
 * what the coefficients do not show: the mapping from columns to class codes, probabilities,
 * separable data and rejected input.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "ml_reference.h"
#include "stats/ml/logistic_elastic_net.h"
#include "stats/ml/logistic_l1.h"
#include "stats/ml/logistic_l2.h"

namespace morvane::ml {
namespace {

using testing::ml_reference;

// The reference matrix holds one row per coefficient row: the intercept, then the weights.
void expect_fit(const LogisticFit& fit, const std::string& key, double tolerance) {
  const Eigen::MatrixXd expected = ml_reference().matrix(key);
  ASSERT_EQ(fit.coefficients.rows(), expected.rows()) << key;
  ASSERT_EQ(fit.coefficients.cols() + 1, expected.cols()) << key;
  Eigen::MatrixXd actual(expected.rows(), expected.cols());
  // The intercepts become the first column and the weights follow, which is the layout of the
  // reference matrix.
  actual << fit.intercepts, fit.coefficients;
  // One check on the largest absolute difference replaces a check per cell, so a failure prints
  // both matrices once.
  EXPECT_LT((actual - expected).cwiseAbs().maxCoeff(), tolerance) << key << "\nours:\n"
                                                                  << actual << "\nscikit-learn:\n"
                                                                  << expected;
}

class Logistic : public ::testing::TestWithParam<std::string> {
 protected:
  // GetParam() is already set when the fixture is constructed; "binary" loads "binary_x" and
  // "binary_labels".
  Eigen::MatrixXd x = ml_reference().matrix(GetParam() + "_x");
  std::vector<int> labels = ml_reference().labels(GetParam() + "_labels");
};

TEST_P(Logistic, L1MatchesScikitLearnsLiblinear) {
  expect_fit(logistic_l1(x, labels, {1.0, 1e-10}), GetParam() + "_l1", 1e-4);
}

// scikit-learn's lbfgs stops on a relative decrease of the objective of 64 ε, a few 1e-5 short
// of the optimum on the three-class data; Newton's method goes all the way.
TEST_P(Logistic, L2MatchesScikitLearnsLbfgs) {
  expect_fit(logistic_l2(x, labels), GetParam() + "_l2", 1e-4);
}

TEST_P(Logistic, ElasticNetMatchesScikitLearnsSaga) {
  expect_fit(logistic_elastic_net(x, labels), GetParam() + "_elastic_net", 1e-5);
}

INSTANTIATE_TEST_SUITE_P(BinaryAndMulticlass, Logistic, ::testing::Values("binary", "multiclass"));

TEST(LogisticFit, ClassCodesNeedNotStartAtZero) {
  const Eigen::MatrixXd x = ml_reference().matrix("binary_x");
  std::vector<int> labels = ml_reference().labels("binary_labels");
  // Only the codes change, not the grouping of rows, so the fit must still equal the reference
  // made with the original labels.
  for (int& c : labels) c = c == 0 ? 3 : 7;  // classes 3 and 7, like codes left after a split
  const LogisticFit fit = logistic_l2(x, labels);
  EXPECT_EQ(fit.classes, (std::vector<int>{3, 7}));
  expect_fit(fit, "binary_l2", 1e-4);
  const std::vector<int> predicted = fit.predict(x);
  EXPECT_TRUE(std::ranges::all_of(predicted, [](int c) { return c == 3 || c == 7; }));
  EXPECT_GT(fit.score(x, labels), 0.7);
}

TEST(LogisticFit, ProbabilitiesSumToOneAndAgreeWithPredictions) {
  const Eigen::MatrixXd x = ml_reference().matrix("multiclass_x");
  const std::vector<int> labels = ml_reference().labels("multiclass_labels");
  for (const LogisticFit& fit : {logistic_l2(x, labels), logistic_l1(x, labels)}) {
    const Eigen::MatrixXd p = fit.predict_proba(x);
    EXPECT_LT((p.rowwise().sum().array() - 1).abs().maxCoeff(), 1e-12);
    const std::vector<int> predicted = fit.predict(x);
    for (Eigen::Index i = 0; i < x.rows(); ++i) {
      Eigen::Index best = 0;
      p.row(i).maxCoeff(&best);
      // The column of the largest probability is a position in fit.classes, not a class code; the
      // two differ as soon as the codes do not start at 0.
      EXPECT_EQ(predicted[static_cast<size_t>(i)], fit.classes[static_cast<size_t>(best)]);
    }
  }
}

// A threshold between -1 and 1 separates the classes perfectly, so without a penalty the
// likelihood would keep improving as the weight grows. The penalty gives each solver a finite
// optimum, and the bound of 0.5 checks that the weight is clearly positive.
TEST(LogisticFit, SeparableDataStillConverges) {
  Eigen::MatrixXd x(6, 1);
  x << -3, -2, -1, 1, 2, 3;
  const std::vector<int> labels{0, 0, 0, 1, 1, 1};
  EXPECT_GT(logistic_l2(x, labels).coefficients(0, 0), 0.5);
  EXPECT_GT(logistic_elastic_net(x, labels).coefficients(0, 0), 0.5);
  EXPECT_GT(logistic_l1(x, labels).coefficients(0, 0), 0.5);
}

TEST(LogisticFit, BadInputIsRejected) {
  const Eigen::MatrixXd x = Eigen::MatrixXd::Ones(4, 2);
  EXPECT_THROW(logistic_l2(x, {1, 1, 1, 1}), std::invalid_argument);  // one class
  // Three labels for four rows.
  EXPECT_THROW(logistic_l1(x, {0, 1, 0}), std::invalid_argument);     // sizes
  EXPECT_THROW(logistic_elastic_net(x, {0, 1, 0, 1}, {1.0, 1.5}), std::invalid_argument);
}

}  // namespace
}  // namespace morvane::ml
