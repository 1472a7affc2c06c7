/*
 * Checks that a figure can be redrawn as another type from what a variable or an analysis already
 * holds, without running the test again. The helpers build small inputs by hand: two typed
 * variables, group statistics, a contingency table and survival curves. Each goes through
 * rebuild_figure, which returns a figure, returns nothing when the type does not suit the input,
 * or throws when the data for a suitable type is absent. The lists of related types and the
 * whisker lengths are checked on their own.
 */
#include <gtest/gtest.h>

#include "analysis/kmf_dict.h"
#include "analysis/plot_type_switch.h"
#include "data/classify.h"
#include "plots/plot_designer.h"
#include "stats/statistical_functions/survival_analysis.h"

using namespace morvane;

namespace {

// An analysis of two variables, as a run leaves its first and second variable.
StatAnalysis analysis(StatvarPtr first, StatvarPtr second) {
  // No test is run here, so v1 and v2 have to be filled in as well as the items.
  StatAnalysis a({first, second});
  a.v1 = first;
  a.v2 = second;
  return a;
}

// The type is set directly, so a test decides the role of a column instead of leaving it to
// classification.
StatvarPtr variable(const std::string& name, const Column& column, const std::string& type) {
  auto v = std::make_shared<Statvar>(Value(name), column);
  v->type = type;
  return v;
}

Column scores() { return Column::from_doubles({3, 4, 5, 6, 7, 8, 5, 6, 7, 9, 4, 6}); }
// The arms alternate row by row, which gives six of the twelve scores to each.
Column arms() { return Column::from_texts({"a", "b", "a", "b", "a", "b", "a", "b", "a", "b", "a", "b"}); }

GroupStatistics two_groups() {
  // The fields are group, count, mean, standard deviation, standard error and the two bounds of
  // the interval. They are not computed from scores(), where arm a averages 31 / 6, so they must
  // not be compared with it.
  return {{Value(std::string("a")), 6, 5.0, 1.5, 0.6, 3.8, 6.2}, {Value(std::string("b")), 6, 7.0, 2.0, 0.8, 5.4, 8.6}};
}

}  // namespace

TEST(PlotTypeSwitch, FamiliesFollowTheTypeAtStart) {
  // The longer name must bring in its relatives too, and the list keeps its own order whichever
  // member is asked for.
  EXPECT_EQ(plot_type_family("Stack Bar - (%)"),
            (std::vector<std::string>{"Stack Bar - (%)", "Stack Bar", "Group Bar"}));
  EXPECT_EQ(plot_type_family("Histogram"), (std::vector<std::string>{"Area Plot", "Boxplot", "Histogram"}));
  EXPECT_EQ(plot_type_family("Multi-Violin").size(), 4u);
  EXPECT_EQ(plot_type_family("ScatterPlot + Trendline"), (std::vector<std::string>{"ScatterPlot + Trendline"}));
}

TEST(PlotTypeSwitch, VariableRebuildsItsOwnFamilyOnly) {
  const auto v = variable("score", scores(), kContinuous);
  const auto box = rebuild_figure(*v, "Boxplot", {800, 500});
  ASSERT_TRUE(box);
  EXPECT_EQ(box->fig_type, "Boxplot");
  EXPECT_EQ(box->figure["data"][0]["type"], "box");
  EXPECT_EQ(box->figure["layout"]["width"], 800);
  // Analysis figures and arbitrary texts have no rule for a variable.
  EXPECT_FALSE(rebuild_figure(*v, "Means Bar", {}));
  // An unsuitable type gives an empty result here, unlike absent data, which throws in
  // MissingDataFailsWithoutAFigure.
  EXPECT_FALSE(rebuild_figure(*v, "anything", {}));
}

TEST(PlotTypeSwitch, MeansTakeTheContinuousVariableAsMeasured) {
  // The first variable is the continuous one: the second groups.
  StatAnalysis a = analysis(variable("score", scores(), kContinuous), variable("arm", arms(), kCategorical));
  a.group_statistics = two_groups();
  const auto line = rebuild_figure(a, "Means Line", {});
  ASSERT_TRUE(line);
  EXPECT_EQ(line->fig_type, "Means Line");
  // The axis names the grouping variable, so this shows that the roles follow the types and not
  // the order of the items.
  EXPECT_EQ(line->figure["layout"]["xaxis"]["title"]["text"], "Categories of arm");

  // The other way round the first variable groups.
  StatAnalysis b = analysis(variable("arm", arms(), kCategorical), variable("score", scores(), kContinuous));
  b.group_statistics = two_groups();
  const auto boxes = rebuild_figure(b, "Multi-Boxplot", {});
  ASSERT_TRUE(boxes);
  // One box trace for each arm.
  EXPECT_EQ(boxes->figure["data"].size(), 2u);
  EXPECT_FALSE(rebuild_figure(b, "Histogram", {}));
}

TEST(PlotTypeSwitch, ContingencyAndSurvivalFigures) {
  StatAnalysis a = analysis(variable("sex", arms(), kCategorical), variable("arm", arms(), kCategorical));
  // Both variables hold the same column, so the counts lie on the diagonal: 6 and 0, then 0 and 6.
  a.contingency_table = DataTable{{"a", "b"}, {Value(std::string("a")), Value(std::string("b"))}, {{Value(int64_t{6}), Value(int64_t{0})}, {Value(int64_t{0}), Value(int64_t{6})}}};
  const auto grouped = rebuild_figure(a, "Group Bar", {});
  ASSERT_TRUE(grouped);
  EXPECT_EQ(grouped->fig_type, "Group Bar");
  EXPECT_EQ(grouped->figure["layout"]["barmode"], "group");

  Column events(ValueKind::Boolean);
  // False at rows 0, 3, 6 and 9, which leaves eight events among twelve rows.
  for (int i = 0; i < 12; ++i) events.append_bool(i % 3 != 0);
  const auto fit = kaplan_meier_analysis(scores(), events, arms());
  ASSERT_TRUE(fit.fitted_curves);
  // The analysis now carries a table and curves together, and the requested type decides which of
  // them is drawn.
  a.kmf_dict = kmf_dict_from_curves(*fit.fitted_curves);
  const auto reverse = rebuild_figure(a, "Kaplan-Meier (reversed)", {700, 400});
  ASSERT_TRUE(reverse);
  EXPECT_EQ(reverse->fig_type, "Kaplan-Meier (reversed)");
}

TEST(PlotTypeSwitch, MissingDataFailsWithoutAFigure) {
  StatAnalysis a = analysis(variable("score", scores(), kContinuous), variable("arm", arms(), kCategorical));
  EXPECT_THROW(rebuild_figure(a, "Means Bar", {}), std::exception);        // no group statistics
  EXPECT_THROW(rebuild_figure(a, "Stack Bar", {}), std::exception);        // no contingency table
  EXPECT_THROW(rebuild_figure(a, "Kaplan-Meier", {}), std::exception);     // no curves
}

TEST(PlotTypeSwitch, WhiskerNumbersByMeaning) {
  const GroupStatisticsRows one = two_groups();
  // The whisker is the distance from the mean to the upper bound. The expected values are written
  // as subtractions because the comparison is exact and 6.2 - 5.0 is not the same double as 1.2.
  EXPECT_EQ(whisker_values(one, WhiskerKind::Ci95), (std::vector<double>{6.2 - 5.0, 8.6 - 7.0}));
  EXPECT_EQ(whisker_values(one, WhiskerKind::StdDev), (std::vector<double>{1.5, 2.0}));
  const GroupStatisticsRows two = GroupStatistics2{
      {Value(std::string("a")), Value(std::string("x")), 4, 10.0, 3.0, 1.5, 7.0, 13.5}};
  EXPECT_EQ(whisker_values(two, WhiskerKind::StdErr), (std::vector<double>{1.5}));
  // The bounds are uneven, 3.0 below the mean and 3.5 above, so only the upper distance passes.
  EXPECT_EQ(whisker_values(two, WhiskerKind::Ci95), (std::vector<double>{3.5}));
}
