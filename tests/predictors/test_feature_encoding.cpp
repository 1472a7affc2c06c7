/*
 * Tests the step from aligned predictor rows to the numeric design matrix, and the way back from
 * encoded columns to the variables they came from. Variables are first matched to the outcome by
 * `gather_rows`, then imputed, scaled and one-hot encoded by `encode_features`. The `source`
 * indices recorded there let `_collapse_to_raw` reduce a feature order to a variable order. One
 * test compares a full matrix with reference values; the others pin single rules on tiny tables.
 */
#include "stats/predictors/feature_encoding.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "predictor_fixture.h"
#include "stats/predictors/collapse_to_raw.h"

namespace morvane::predictors {
namespace {

using fixture::numbers;
using fixture::texts;

// The outcome serves only to choose the rows; its values do not reach `encode_features`.
EncodedFeatures encode(const Statvar& outcome, const std::vector<StatvarPtr>& predictors) {
  const PredictorRows rows = gather_rows(outcome, predictors);
  return encode_features(rows.predictors, rows.size());
}

TEST(FeatureEncoding, MatchesScikitLearnOnTheFixtureTable) {
  const auto ref = fixture::load_json("encoding_reference.json");
  const auto variables = fixture::table_variables();
  std::vector<std::string> in_file_order = {"strong", "noise1", "noise2", "noise3", "noise4",
                                            "dose",   "sex",    "site",   "grade",  "level"};
  const EncodedFeatures encoded =
      encode(*fixture::named(variables, "outcome"), fixture::all_named(variables, in_file_order));

  EXPECT_EQ(encoded.names, ref["names"].get<std::vector<std::string>>());
  // The row count is asserted first because the loop below uses the same indices on the reference
  // matrix.
  ASSERT_EQ(encoded.matrix.rows(), ref["rows"].get<Eigen::Index>());
  for (Eigen::Index i = 0; i < encoded.matrix.rows(); ++i)
    for (Eigen::Index j = 0; j < encoded.matrix.cols(); ++j)
      ASSERT_NEAR(encoded.matrix(i, j), ref["matrix"][i][j].get<double>(), 1e-12) << i << "," << j;
}

TEST(FeatureEncoding, NumericFirstThenCategoriesInAscendingOrder) {
  // A boolean predictor has numeric values, so it is numeric whatever its variable type.
  const auto smoker = fixture::variable(
      "smoker", Column::from_values({Value{true}, Value{false}, Value{true}, Value{true}}, ValueKind::Boolean));
  smoker->type = "binary";
  const EncodedFeatures encoded =
      encode(*numbers("y", {1, 0, 1, 0}), {texts("sex", {"m", "f", "m", "f"}), numbers("age", {30, 40, 50, 60}), smoker});
  EXPECT_EQ(encoded.names, (std::vector<std::string>{"age", "smoker", "sex_f", "sex_m"}));
  // Each entry is the position in the predictor list passed in: age was second (1), smoker third
  // (2), and both sex columns come from the first (0).
  EXPECT_EQ(encoded.source, (std::vector<size_t>{1, 2, 0, 0}));
}

TEST(FeatureEncoding, ImputesTheSmallestOfEquallyFrequentCategoriesAndZeroesConstantColumns) {
  Column group = Column::from_texts({"b", "a", "b", "a", "c", "x"});
  group = group.take(std::vector<size_t>{0, 1, 2, 3, 4});  // row 5 lost: missing for the outcome's row 5
  const EncodedFeatures encoded =
      encode(*numbers("y", {1, 0, 1, 0, 1, 0}), {fixture::variable("group", group), numbers("k", {2, 2, 2, 2, 2, 2})});
  // "x" occurred only in the row that was taken out, so no group_x column appears.
  EXPECT_EQ(encoded.names, (std::vector<std::string>{"k", "group_a", "group_b", "group_c"}));
  EXPECT_EQ(encoded.matrix(5, 1), 1.0);  // the tie of "a" and "b" goes to "a"
  // A constant column has zero spread, so dividing by it would give NaN; the encoder must deliver
  // zeros instead.
  EXPECT_EQ(encoded.matrix.col(0).cwiseAbs().sum(), 0.0);
}

TEST(FeatureEncoding, APredictorWithoutValuesInTheOutcomesRowsIsNamed) {
  try {
    // The outcome is missing in rows 2 and 3, so the 5 and 6 of "empty" fall outside the rows used
    // and nothing is left to impute from.
    encode(*numbers("y", {1, 0, NAN, NAN}), {numbers("x", {1, 2, 3, 4}), numbers("empty", {NAN, NAN, 5, 6})});
    FAIL() << "expected an error";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("\"empty\""), std::string::npos) << e.what();
  }
}

TEST(CollapseToRaw, CategoriesCollapseToTheirVariableAndANumericPrefixTwinStaysItself) {
  const auto y = numbers("y", {1, 0, 1, 0});
  const std::vector<StatvarPtr> predictors = {texts("sex", {"f", "m", "f", "m"}), numbers("sex_score", {1, 5, 2, 7}),
                                              numbers("age", {30, 40, 50, 60})};
  const EncodedFeatures encoded = encode(*y, predictors);
  // "sex_score" starts like the encoded categories of "sex", so matching columns to variables by
  // name prefix would merge the two.
  ASSERT_EQ(encoded.names, (std::vector<std::string>{"sex_score", "age", "sex_f", "sex_m"}));
  // In the order sex_m, age, sex_score, sex_f: each variable once, at its first feature.
  EXPECT_EQ(_collapse_to_raw({3, 1, 0, 2}, encoded), (std::vector<size_t>{0, 2, 1}));
  // Both columns belong to variable 0, which is listed once.
  EXPECT_EQ(_collapse_to_raw({2, 3}, encoded), (std::vector<size_t>{0}));
  EXPECT_TRUE(_collapse_to_raw({}, encoded).empty());
}

}  // namespace
}  // namespace morvane::predictors
