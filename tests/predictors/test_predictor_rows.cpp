/*
 * Tests how predictors are matched to an outcome row by row, and how the outcome's values then
 * determine the task, metric, model name and number of folds. Matching goes by row label rather
 * than position, and yields columns of equal length with gaps where a predictor has no value.
 * `make_outcome` turns the outcome values into classes or a regression target, and `metric_for`
 * and `model_name_for` read their answer from it.
 */
#include "stats/predictors/predictor_rows.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "predictor_fixture.h"
#include "stats/predictors/final_model.h"

namespace morvane::predictors {
namespace {

using fixture::numbers;
using fixture::texts;

TEST(PredictorRows, PairsPredictorsWithTheOutcomeByRowLabel) {
  // The outcome lacks row 1; the predictor lost rows 0 and 2 (labels kept), so row 0's and
  // row 2's predictor values are missing while row 3 still finds its own value.
  const auto outcome = numbers("y", {1, NAN, 0, 1, 0});
  // The second argument of `append` is the row label, so this column has three values labelled 1,
  // 3 and 4.
  Column x(ValueKind::Float);
  x.append(Value{10.0}, 1);
  x.append(Value{30.0}, 3);
  x.append(Value{40.0}, 4);
  const auto other = texts("g", {"a", "b", "a", "b", "a"});
  const PredictorRows rows = gather_rows(*outcome, {fixture::variable("x", x), other});

  EXPECT_EQ(rows.labels, (std::vector<int64_t>{0, 2, 3, 4}));
  ASSERT_EQ(rows.predictors.size(), 2u);
  const auto& xs = rows.predictors[0].numbers;
  EXPECT_TRUE(std::isnan(xs[0]) && std::isnan(xs[1]));
  EXPECT_EQ(xs[2], 30.0);
  EXPECT_EQ(xs[3], 40.0);
  EXPECT_TRUE(rows.predictors[0].numeric);
  EXPECT_FALSE(rows.predictors[1].numeric);
  // Index 1 is the second row kept, which has label 2, so it reads "a" and not the "b" of label 1.
  EXPECT_EQ(std::get<std::string>(rows.predictors[1].values[1]), "a");
}

TEST(PredictorRows, KeepsOnlyRowsThePredictorTableHolds) {
  const auto outcome = numbers("y", {1, 0, 1, 0, 1, 0});
  const PredictorRows rows = gather_rows(*outcome, {numbers("x", {1, 2, 3, 4})});
  // The outcome rows labelled 4 and 5 have no counterpart in the sole predictor, which leaves four
  // of six.
  EXPECT_EQ(rows.size(), 4u);
}

TEST(PredictorRows, RejectsAnEmptyOrAmbiguousPredictorListAndAnOutcomeWithoutRows) {
  const auto outcome = numbers("y", {1, 0, 1});
  // In turn: no predictors, two predictors sharing the name "x", and an outcome with nothing but
  // missing values.
  EXPECT_THROW(gather_rows(*outcome, {}), std::invalid_argument);
  EXPECT_THROW(gather_rows(*outcome, {numbers("x", {1, 2, 3}), numbers("x", {3, 2, 1})}), std::invalid_argument);
  EXPECT_THROW(gather_rows(*numbers("y", {NAN, NAN}), {numbers("x", {1, 2})}), std::invalid_argument);
}

TEST(OutcomeKind, NumericOutcomesWithUpToTenValuesAreClasses) {
  std::vector<Value> eight, eleven;
  // `i % 8 + 1` gives the eight values 1 to 8, while `i % 11` below gives eleven, one more than
  // classes may have.
  for (int i = 0; i < 40; ++i) eight.push_back(Value{static_cast<int64_t>(i % 8 + 1)});
  for (int i = 0; i < 44; ++i) eleven.push_back(Value{static_cast<double>(i % 11)});
  const Outcome classes = make_outcome(eight, true);
  EXPECT_EQ(classes.task, Task::Classification);
  EXPECT_EQ(classes.class_count(), 8u);
  EXPECT_EQ(metric_for(classes), "macro F1");
  EXPECT_EQ(model_name_for(classes), "LogisticRegression(macro F1)");
  EXPECT_EQ(make_outcome(eleven, true).task, Task::Regression);
  EXPECT_EQ(metric_for(make_outcome(eleven, true)), "R²");
  EXPECT_EQ(model_name_for(make_outcome(eleven, true)), "Ridge Regression");
}

TEST(OutcomeKind, TextOutcomesAreClassesWhateverTheirCount) {
  std::vector<Value> many;
  for (int i = 0; i < 30; ++i) many.push_back(Value{"c" + std::to_string(i)});
  // `false` says the values are not numeric, so the limit of ten does not apply, even with a
  // different text in each row.
  const Outcome y = make_outcome(many, false);
  EXPECT_EQ(y.task, Task::Classification);
  EXPECT_EQ(y.class_count(), 30u);
}

TEST(OutcomeKind, BinaryOutcomesSwitchFromAccuracyToRocAucAtThirtyRows) {
  auto binary = [](int n) {
    std::vector<Value> v;
    for (int i = 0; i < n; ++i) v.push_back(Value{i % 3 == 0 ? "yes" : "no"});
    return make_outcome(v, false);
  };
  EXPECT_EQ(metric_for(binary(29)), "Accuracy");
  EXPECT_EQ(metric_for(binary(30)), "ROC AUC");
  EXPECT_EQ(model_name_for(binary(30)), "LogisticRegression(ROC AUC)");
}

TEST(OutcomeKind, PositiveRateFollowsTheFirstRowAndMajorityTheLargestClass) {
  // Classes sort as "a" < "b"; the first row holds "b", which is the minority here.
  const Outcome y = make_outcome({Value{"b"}, Value{"a"}, Value{"a"}, Value{"b"}, Value{"a"}}, false);
  // "b" fills two of five rows, so the positive rate is 0.4, and "a" fills three, so the majority
  // rate is 0.6. The positive class is set by the first row, not by size or sort order.
  EXPECT_DOUBLE_EQ(y.positive_rate(), 0.4);
  EXPECT_DOUBLE_EQ(y.majority_rate(), 0.6);
  EXPECT_EQ(y.labels, (std::vector<int>{1, 0, 0, 1, 0}));
}

TEST(FoldCount, TwentyRowsPerFoldBetweenTwoAndFive) {
  // The count is rows divided by 20, rounded down and held between 2 and 5: 10 gives 0 and is
  // raised to 2, 99 gives 4, and 130 gives 6 and is cut to 5.
  EXPECT_EQ(fold_count(10), 2);
  EXPECT_EQ(fold_count(50), 2);
  EXPECT_EQ(fold_count(60), 3);
  EXPECT_EQ(fold_count(99), 4);
  EXPECT_EQ(fold_count(130), 5);
  EXPECT_EQ(fold_count(100000), 5);
}

}  // namespace
}  // namespace morvane::predictors
