/*
 * Tests how per-method scores become rankings and how several rankings are merged into one
 * consensus. Scores go through `_rank_from_scores`, and `build_consensus` then takes the top
 * entries of each list, computes stability and mean rank, and orders the candidates. The last test
 * starts a step earlier, with stub scoring methods passed to `rank_features`, to show how a
 * failing method affects the shares.
 */
#include "stats/predictors/consensus.h"

#include <cmath>
#include <stdexcept>

#include <gtest/gtest.h>

#include "stats/predictors/selection_methods.h"

namespace morvane::predictors {
namespace {

std::vector<size_t> features_of(const Ranking& r) {
  std::vector<size_t> out;
  for (const auto& e : r.entries) out.push_back(e.feature);
  return out;
}

TEST(RankFromScores, HighestFirstTiesInEncodedOrderUndefinedLast) {
  // Feature 2 leads with 2.0, features 0 and 3 tie at 0.5 and keep their index order, -1.0 comes
  // fourth, and the NaN of feature 1 goes last.
  const Ranking r = _rank_from_scores("m", {0.5, NAN, 2.0, 0.5, -1.0});
  EXPECT_EQ(r.method, "m");
  EXPECT_EQ(features_of(r), (std::vector<size_t>{2, 0, 3, 4, 1}));
  for (size_t i = 0; i < r.entries.size(); ++i) EXPECT_EQ(r.entries[i].rank, static_cast<int>(i) + 1);
  EXPECT_EQ(r.entries[0].score, 2.0);
}

TEST(Consensus, StabilityIsTheShareOfTopListsAndMeanRankBreaksTies) {
  // Five features, top lists of two.
  const std::vector<Ranking> rankings = {
      _rank_from_scores("A", {5, 4, 3, 2, 1}),  // top: 0, 1
      _rank_from_scores("B", {1, 5, 4, 3, 2}),  // top: 1, 2
      _rank_from_scores("C", {2, 5, 1, 4, 3}),  // top: 1, 3
  };
  // Feature 4 ranks 5th, 4th and 3rd, so it reaches none of the top-two lists and is not a
  // candidate. Feature 2 ranks 3rd, 2nd and 5th, which gives its mean of 10/3.
  const Consensus c = build_consensus(rankings, 2);
  std::vector<size_t> candidates;
  for (const Candidate& k : c.candidates) candidates.push_back(k.feature);
  EXPECT_EQ(candidates, (std::vector<size_t>{0, 1, 2, 3}));
  EXPECT_DOUBLE_EQ(c.candidates[0].stability, 1.0 / 3);
  EXPECT_DOUBLE_EQ(c.candidates[1].stability, 1.0);
  EXPECT_DOUBLE_EQ(c.candidates[2].mean_rank, (3.0 + 2 + 5) / 3);
  // Feature 1 is in every list; 0, 2, 3 in one each, with mean ranks 3.33, 3.33 and 3.0:
  // 3 first, then the tie of 0 and 2 in candidate order.
  EXPECT_EQ(c.order, (std::vector<size_t>{1, 3, 0, 2}));
  // Unlike `order`, this order does not use mean rank: 0, 2 and 3 share a stability of 1/3 and
  // stay in candidate order.
  EXPECT_EQ(c.stability_order, (std::vector<size_t>{1, 0, 2, 3}));
  EXPECT_EQ(c.final_set, (std::vector<size_t>{1, 3}));
}

TEST(Consensus, WithAllFeaturesInEveryTopListTheOrderIsTheMeanRankOrder) {
  const std::vector<Ranking> rankings = {_rank_from_scores("A", {3, 2, 1}), _rank_from_scores("B", {1, 3, 2})};
  // A limit of 20 exceeds the three features, so each list contributes all of them and stability
  // cannot separate them.
  const Consensus c = build_consensus(rankings, 20);
  for (const Candidate& k : c.candidates) EXPECT_EQ(k.stability, 1.0);
  EXPECT_EQ(c.order, (std::vector<size_t>{1, 0, 2}));  // mean ranks 1.5, 2, 2.5 (feature 1 first)
}

TEST(Consensus, ARankingWithoutAFeatureCountsItAtItsLengthPlusOne) {
  Ranking partial{"P", {{1, 1, 1.0}}};
  const Consensus c = build_consensus({_rank_from_scores("A", {2, 1}), partial}, 1);
  ASSERT_EQ(c.candidates.size(), 2u);
  EXPECT_DOUBLE_EQ(c.candidates[0].mean_rank, (1.0 + 2) / 2);  // feature 0: rank 1, then 1 + 1
}

TEST(SelectionMethods, FailedOptionalMethodsAreSkippedAndLeaveThirdsOfStability) {
  auto fixed = [](std::vector<double> s) {
    // `eval()` copies the captured scores into a vector that owns its data, instead of returning a
    // view of them.
    return [s](const Eigen::MatrixXd&, const Outcome&, uint32_t) { return Eigen::VectorXd::Map(s.data(), s.size()).eval(); };
  };
  // The return type must be spelled out, because a body that only throws would be deduced as
  // returning void.
  auto failing = [](const Eigen::MatrixXd&, const Outcome&, uint32_t) -> Eigen::VectorXd {
    throw std::runtime_error("did not converge");
  };
  // The trailing `true` marks B and E as optional, so A, C and D remain. Their top-two lists are
  // {0, 1}, {1, 2} and {2, 3}, hence shares of 1/3, 2/3, 2/3 and 1/3 over three lists, not five.
  const std::vector<SelectionMethod> methods = {{"A", fixed({4, 3, 2, 1})},
                                                {"B", failing, true},
                                                {"C", fixed({1, 4, 3, 2})},
                                                {"D", fixed({1, 2, 4, 3})},
                                                {"E", failing, true}};
  const auto rankings = rank_features(methods, Eigen::MatrixXd::Zero(3, 4), Outcome{}, 42);
  ASSERT_EQ(rankings.size(), 3u);
  EXPECT_EQ(rankings[1].method, "C");
  const Consensus c = build_consensus(rankings, 2);
  std::vector<double> stabilities;
  for (const Candidate& k : c.candidates) stabilities.push_back(k.stability);
  EXPECT_EQ(stabilities, (std::vector<double>{1.0 / 3, 2.0 / 3, 2.0 / 3, 1.0 / 3}));

  // Here B lacks the optional flag, so its exception must come out of `rank_features` with the
  // method's name in the message.
  const std::vector<SelectionMethod> required = {{"A", fixed({1, 2, 3, 4})}, {"B", failing}};
  try {
    rank_features(required, Eigen::MatrixXd::Zero(3, 4), Outcome{}, 42);
    FAIL() << "a required method's failure must propagate";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("B"), std::string::npos);
  }
}

}  // namespace
}  // namespace morvane::predictors
