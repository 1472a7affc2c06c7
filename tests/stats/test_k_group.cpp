#include <cmath>

#include <gtest/gtest.h>

#include "reference_fixture.h"
#include "stats/statistical_functions/k_groups.h"
#include "stats/statistical_functions/kruskal_wallis.h"
#include "stats/statistical_functions/levene.h"
#include "stats/statistical_functions/one_way_anova.h"
#include "stats/statistical_functions/ranks.h"

namespace morvane {
namespace {

Groups reference_groups(const nlohmann::json& entry) {
  return sorted_groups(collect_groups(reference::label_column(entry["group"]), reference::number_column(entry["outcome"])));
}

void expect_relative(double actual, double expected, double tolerance = 1e-9) {
  EXPECT_NEAR(actual, expected, tolerance * std::max(1.0, std::abs(expected)));
}

TEST(KGroups, CollectsByLabelInOrderOfFirstAppearanceAndDropsMissingCells) {
  Column grouping = Column::from_texts({"b", "a", "b", "c", "a"});
  grouping.append_missing();
  Column outcome = Column::from_doubles({1, 2, NAN, 4, 5, 6});
  const Groups groups = collect_groups(grouping, outcome);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups.labels, (std::vector<Value>{std::string("b"), std::string("a"), std::string("c")}));
  EXPECT_EQ(groups.values, (std::vector<std::vector<double>>{{1}, {2, 5}, {4}}));
  EXPECT_EQ(groups.total_count(), 4u);

  const Groups sorted = sorted_groups(groups);
  EXPECT_EQ(sorted.labels, (std::vector<Value>{std::string("a"), std::string("b"), std::string("c")}));
  EXPECT_EQ(sorted.values[0], (std::vector<double>{2, 5}));
}

TEST(KGroups, PairsColumnsByRowLabelNotPosition) {
  Column grouping(ValueKind::Integer);
  grouping.append(int64_t{1}, 10);
  grouping.append(int64_t{2}, 11);
  grouping.append(int64_t{1}, 12);
  Column outcome(ValueKind::Float);
  outcome.append(9.0, 11);  // only rows 11 and 12 have an outcome
  outcome.append(7.0, 12);
  const Groups groups = collect_groups(grouping, outcome);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups.labels, (std::vector<Value>{int64_t{1}, int64_t{2}}));
  EXPECT_EQ(groups.values[0], std::vector<double>{7});
  EXPECT_EQ(groups.values[1], std::vector<double>{9});
}

TEST(Ranks, AverageRanksAndTieSum) {
  const std::vector<double> values{3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5};
  // scipy.stats.rankdata of the same values
  EXPECT_EQ(average_ranks(values), (std::vector<double>{4.5, 1.5, 6, 1.5, 8, 11, 3, 10, 8, 4.5, 8}));
  EXPECT_EQ(tie_sum(values), 6 + 6 + 24);  // two pairs and a triple
}

TEST(KGroupStatistics, AnovaLeveneAndKruskalAgreeWithReference) {
  const auto ref = reference::load("kgroup_tests.json");
  for (const auto& [name, entry] : ref.items()) {
    SCOPED_TRACE(name);
    const Groups groups = reference_groups(entry);
    const OneWayAnova anova = one_way_anova(groups.values);
    expect_relative(anova.f, entry["anova"]["f"].get<double>());
    expect_relative(anova.p, entry["anova"]["p"].get<double>());
    const LeveneTest levene = levene_brown_forsythe(groups.values);
    expect_relative(levene.statistic, entry["levene"]["statistic"].get<double>());
    expect_relative(levene.p, entry["levene"]["p"].get<double>());
    const KruskalWallisTest kruskal = kruskal_wallis(groups.values);
    expect_relative(kruskal.h, entry["kruskal"]["h"].get<double>());
    expect_relative(kruskal.p, entry["kruskal"]["p"].get<double>());
  }
}

TEST(KGroupStatistics, UndefinedCasesGiveNaNNotNumbers) {
  const std::vector<std::vector<double>> with_empty{{1, 2}, {}, {3, 4}};
  EXPECT_TRUE(std::isnan(one_way_anova(with_empty).p));
  EXPECT_TRUE(std::isnan(kruskal_wallis(with_empty).p));
  // As many values as groups: no within-group degrees of freedom.
  EXPECT_TRUE(std::isnan(one_way_anova({{1}, {2}, {3}}).p));
  // Every value tied: no ranks to compare.
  EXPECT_TRUE(std::isnan(kruskal_wallis({{5, 5}, {5, 5, 5}}).p));
  // Constant groups with different means: F is infinite and p is 0.
  const OneWayAnova separated = one_way_anova({{1, 1}, {2, 2}});
  EXPECT_TRUE(std::isinf(separated.f));
  EXPECT_EQ(separated.p, 0);
  EXPECT_TRUE(std::isnan(levene_brown_forsythe({{1, 1}, {2, 2}}).p));
}

}  // namespace
}  // namespace morvane
