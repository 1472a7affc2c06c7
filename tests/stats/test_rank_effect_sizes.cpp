// The rank tests' effect sizes and the parametric effects that stand in for their power,
// against R's effectsize package on small data sets with ties (rank_effects.R).

#include "stats/statistical_functions/rank_effect_sizes.h"

#include <cmath>

#include <gtest/gtest.h>

#include "reference_fixture.h"
#include "stats/statistical_functions/friedman.h"
#include "stats/statistical_functions/kruskal_wallis.h"
#include "stats/statistical_functions/mann_whitney_u.h"
#include "stats/statistical_functions/wilcoxon.h"

namespace morvane {
namespace {

using nlohmann::json;

// The outer vector holds one entry per group or condition, the inner one its values; nlohmann's
// get throws if an element is not a number.
std::vector<std::vector<double>> lists(const json& j) { return j.get<std::vector<std::vector<double>>>(); }

TEST(RankEffectSizes, AgreeWithEffectsize) {
  int checked = 0;
  for (const auto& [name, ref] : reference::rank_references("paired")) {
    SCOPED_TRACE(name);
    const auto first = ref["first"].get<std::vector<double>>(), second = ref["second"].get<std::vector<double>>();
    const SignedRank test = wilcoxon_signed_rank(first, second);
    // The two signed-rank sums are all the effect size takes from the test. The computed r, not
    // the reference one, then goes into the conversion to d, so the second check covers the whole
    // chain.
    const double r = matched_pairs_rank_biserial(test.rank_sum_positive, test.rank_sum_negative);
    EXPECT_NEAR(r, ref["r"].get<double>(), 1e-12);
    EXPECT_NEAR(dz_from_matched_rank_biserial(r), ref["d"].get<double>(), 1e-12);
    ++checked;
  }
  for (const auto& [name, ref] : reference::rank_references("kruskal")) {
    SCOPED_TRACE(name);
    const auto groups = lists(ref["groups"]);
    // Epsilon squared needs the total number of values over all groups, which may differ in size.
    double n = 0;
    for (const auto& g : groups) n += static_cast<double>(g.size());
    const double e = rank_epsilon_squared(kruskal_wallis(groups).h, n);
    EXPECT_NEAR(e, ref["epsilon2"].get<double>(), 1e-12);
    EXPECT_NEAR(f_from_epsilon_squared(e), ref["f"].get<double>(), 1e-12);
    ++checked;
  }
  for (const auto& [name, ref] : reference::rank_references("friedman")) {
    SCOPED_TRACE(name);
    const auto conditions = lists(ref["conditions"]);  // values[condition][subject]
    const Friedman test = friedman_test(conditions);
    // Subjects come before conditions in the arguments; the first condition's length stands for
    // all, since each subject has a value in every condition.
    EXPECT_NEAR(kendalls_w(test.statistic, static_cast<double>(conditions[0].size()),
                           static_cast<double>(conditions.size())),
                ref["w"].get<double>(), 1e-12);
    ++checked;
  }
  // Without this count, a reference section that yields no records would skip its loop and the
  // test would still pass.
  EXPECT_EQ(checked, 6);
}

TEST(RankEffectSizes, EdgesAndWords) {
  // U1 = 0 of 3 x 4: every value of the first sample below the second.
  EXPECT_EQ(rank_biserial(0, 3, 4), -1.0);
  // 12 = 3 x 4 is the largest possible U1, the mirror image of the case above.
  EXPECT_EQ(rank_biserial(12, 3, 4), 1.0);
  // std::isinf accepts either sign, so only the magnitude is checked here.
  EXPECT_TRUE(std::isinf(d_from_rank_biserial(-1.0)));
  EXPECT_EQ(d_from_rank_biserial(0.0), 0.0);
  EXPECT_TRUE(std::isnan(matched_pairs_rank_biserial(0, 0)));  // every difference zero
  EXPECT_TRUE(std::isinf(f_from_epsilon_squared(1.0)));
  // The word depends on the magnitude, not the sign, and a value exactly on a bound (0.1, 0.3,
  // 0.5) takes the larger word.
  EXPECT_EQ(correlation_size_word(-0.099), "negligible");
  EXPECT_EQ(correlation_size_word(0.1), "small");
  EXPECT_EQ(correlation_size_word(-0.3), "medium");
  EXPECT_EQ(correlation_size_word(0.5), "large");
  EXPECT_EQ(epsilon_squared_size_word(0.0099), "negligible");
  EXPECT_EQ(epsilon_squared_size_word(0.06), "medium");
  EXPECT_EQ(epsilon_squared_size_word(0.14), "large");
}

}  // namespace
}  // namespace morvane
