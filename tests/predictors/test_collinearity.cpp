/*
 * Checks the collinearity review of numeric predictors against reference figures computed in
 * advance and against small hand-made columns. The reference JSON is turned into owning
 * AlignedPredictor objects, and the review then receives a list of raw pointers to them, so the
 * columns have to outlive each call. The first test compares correlated pairs and variance
 * inflation factors by position, so order matters as well as value. The second covers a constant
 * column and a lone predictor.
 */
#include "stats/predictors/collinearity.h"

#include <cmath>

#include <gtest/gtest.h>

#include "predictor_fixture.h"

namespace morvane::predictors {
namespace {

std::vector<AlignedPredictor> reference_columns(const nlohmann::json& ref) {
  std::vector<AlignedPredictor> out;
  for (const auto& [name, cells] : ref["columns"].items()) {
    AlignedPredictor p{name, true, {}, {}};
    // JSON has no NaN, so a null cell in the reference stands for a missing number and becomes NAN
    // here.
    for (const auto& cell : cells) p.numbers.push_back(cell.is_null() ? NAN : cell.get<double>());
    out.push_back(std::move(p));
  }
  return out;
}

// The pointers refer to the elements of `columns`. Growing or destroying that vector afterwards
// would leave them dangling.
std::vector<const AlignedPredictor*> pointers(const std::vector<AlignedPredictor>& columns) {
  std::vector<const AlignedPredictor*> out;
  for (const auto& c : columns) out.push_back(&c);
  return out;
}

TEST(Collinearity, FlagsPairsAndVarianceInflationLikeScipyAndScikitLearn) {
  const auto ref = fixture::load_json("collinearity_reference.json");
  const auto columns = reference_columns(ref);
  const CollinearityReview review = review_collinearity(pointers(columns));

  std::vector<nlohmann::json> expected_pairs;
  // The cut is on the absolute value, so a pair at r = -0.9 is expected while one at 0.84 is not.
  for (const auto& p : ref["pairs"])
    if (std::abs(p["r"].get<double>()) >= 0.85) expected_pairs.push_back(p);
  ASSERT_EQ(review.pairs.size(), expected_pairs.size());
  ASSERT_FALSE(review.pairs.empty());
  for (size_t i = 0; i < review.pairs.size(); ++i) {
    EXPECT_EQ(review.pairs[i].a, expected_pairs[i]["a"]);
    EXPECT_EQ(review.pairs[i].b, expected_pairs[i]["b"]);
    EXPECT_NEAR(review.pairs[i].r, expected_pairs[i]["r"].get<double>(), 1e-12);
  }
  ASSERT_EQ(review.vifs.size(), ref["vifs"].size());
  for (size_t i = 0; i < review.vifs.size(); ++i) {
    EXPECT_EQ(review.vifs[i].name, ref["vifs"][i]["name"]);
    // The tolerance is relative: a reference factor of 100 allows a difference of 1e-7.
    EXPECT_NEAR(review.vifs[i].vif, ref["vifs"][i]["vif"].get<double>(), 1e-9 * ref["vifs"][i]["vif"].get<double>());
  }
  EXPECT_TRUE(review.flagged());
}

TEST(Collinearity, SkipsConstantPredictorsAndNeedsTwoPredictors) {
  const std::vector<AlignedPredictor> columns = {{"x", true, {1, 2, 3, 4, 5}, {}},
                                                 {"flat", true, {7, 7, 7, 7, 7}, {}},
                                                 {"z", true, {2, 1, 4, 3, 6}, {}}};
  const auto vifs = _quick_vif(pointers(columns));
  ASSERT_EQ(vifs.size(), 2u);
  EXPECT_EQ(vifs[0].name, "x");
  EXPECT_EQ(vifs[1].name, "z");
  // A constant predictor has no correlation, so no pair with it is flagged.
  for (const auto& p : correlated_pairs(pointers(columns))) EXPECT_NE(p.b, "flat");

  const std::vector<AlignedPredictor> one = {{"x", true, {1, 2, 3}, {}}};
  const CollinearityReview alone = review_collinearity(pointers(one));
  EXPECT_TRUE(alone.pairs.empty() && alone.vifs.empty());
  EXPECT_FALSE(alone.flagged());
}

}  // namespace
}  // namespace morvane::predictors
