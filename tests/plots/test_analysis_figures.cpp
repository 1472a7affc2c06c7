// The figures of factorial means, covariance, regressions and survival curves: their traces
// and layouts, and the fitted values against statsmodels (model_reference.json, written by
// tests/fixtures/plots/make_model_reference.py).

#include <gtest/gtest.h>

#include <fstream>

#include "plots/palette.h"
#include "plots/plot_designer.h"
#include "plots/predictor_panels.h"
#include "reference.h"
#include "stats/statistical_functions/survival_analysis.h"

using namespace morvane;
using namespace morvane::test;

namespace {

const FigureSize SIZE{900, 600};
using Json = nlohmann::ordered_json;

// Parsed on the first call and then shared; if the file cannot be opened, the exception leaves the
// static uninitialized and the next call tries again.
const Json& model_reference() {
  static const Json ref = [] {
    std::ifstream in(std::string(MORVANE_FIXTURES) + "/plots/model_reference.json");
    if (!in) throw std::runtime_error("model_reference.json is missing; run make_model_reference.py");
    return Json::parse(in);
  }();
  return ref;
}

// A fixture column: numbers, texts or booleans, null for a missing cell.
Column fixture_column(const Json& cells) {
  // The first cell with a value decides the kind of the whole column, so a fixture column needs at
  // least one such cell. Numbers become Float even when the JSON holds integers.
  const auto first = std::find_if(cells.begin(), cells.end(), [](const Json& v) { return !v.is_null(); });
  const ValueKind kind = first->is_string() ? ValueKind::Text : first->is_boolean() ? ValueKind::Boolean : ValueKind::Float;
  Column c(kind);
  for (const Json& v : cells) {
    if (v.is_null()) c.append_missing();
    else if (kind == ValueKind::Text) c.append_text(v.get<std::string>());
    else if (kind == ValueKind::Boolean) c.append_bool(v.get<bool>());
    else c.append_double(v.get<double>());
  }
  return c;
}

// The inputs of one fitted model; predictors[i] belongs to names[i].
struct ModelCase {
  Column outcome;
  std::vector<Column> predictors;
  std::vector<std::string> names;
};

ModelCase model_case(const Json& ref, const std::string& outcome) {
  ModelCase c{fixture_column(ref["columns"][outcome]), {}, {}};
  // The order of this list becomes the order of the panels, and the trace indexes in the tests
  // rely on it.
  for (const auto& name : ref["predictors"]) {
    c.names.push_back(name);
    c.predictors.push_back(fixture_column(ref["columns"][name.get<std::string>()]));
  }
  return c;
}

// The reference points into f, so it must not outlive the figure; a figure passed as a temporary
// lasts only to the end of the full expression.
const Json& trace(const TypedFigure& f, size_t i) { return f.figure["data"].at(i); }
const Json& layout(const TypedFigure& f) { return f.figure["layout"]; }

std::vector<std::string> names_of(const TypedFigure& f) {
  std::vector<std::string> names;
  for (const auto& t : f.figure["data"]) names.push_back(t["name"]);
  return names;
}

// Builds a row whose interval is symmetric about the mean, so the error bar in the figure must
// equal half_width: a mean of 11 with 1.5 gives 9.5 to 12.5. The count and the two values after
// the mean are fixed fillers that no test here checks.
GroupStatisticsRow2 cell(const char* first, const char* second, double mean, double half_width) {
  return {std::string(first), std::string(second), 10, mean, 2.0, 0.6, mean - half_width, mean + half_width};
}

}  // namespace

TEST(FactorMeansFigures, GroupedBarsDrawTheLastSecondCategoryFirstWithSortedColours) {
  const GroupStatistics2 rows = {cell("a1", "b1", 10.123, 1), cell("a1", "b2", 11, 1.5), cell("a1", "b3", 12, 2),
                                 cell("a2", "b1", 13, 1),     cell("a2", "b2", 14.5, 1.25), cell("a2", "b3", 15, 0.5)};
  const TypedFigure f = PLotDesigner::group_bar_plot_means("A", "B_factor", "Weight", rows, SIZE);
  EXPECT_EQ(f.fig_type, "Grouped Mean Bars");
  EXPECT_EQ(names_of(f), (std::vector<std::string>{"b3", "b2", "b1"}));
  // Colours follow the ascending order of the categories, not the drawing order: b1 is the last
  // trace but has the first colour.
  EXPECT_EQ(trace(f, 2)["marker"]["color"], palette_color(0));
  EXPECT_EQ(trace(f, 0)["marker"]["color"], palette_color(2));
  EXPECT_EQ(trace(f, 2)["x"], Json({"a1", "a2"}));
  EXPECT_EQ(trace(f, 2)["y"], Json({10.123, 13.0}));
  // The label is rounded to two decimals while the bar height above keeps 10.123.
  EXPECT_EQ(trace(f, 2)["text"], Json({10.12, 13.0}));
  // The array holds the half-widths of b2, at a1 and then at a2, not the interval's end points.
  EXPECT_EQ(trace(f, 1)["error_y"], Json({{"type", "data"}, {"symmetric", true}, {"array", {1.5, 1.25}}, {"visible", true}}));
  EXPECT_EQ(layout(f)["title"]["text"], "Group Bar Plot for Weight (Means with CIs)");
  EXPECT_EQ(layout(f)["xaxis"]["title"]["text"], "Categories of A");
  EXPECT_EQ(layout(f)["xaxis"]["categoryarray"], Json({"a1", "a2"}));
  EXPECT_EQ(layout(f)["yaxis"]["title"]["text"], "Mean Weight");
  EXPECT_EQ(layout(f)["barmode"], "group");
  EXPECT_EQ(layout(f)["legend"]["title"]["text"], "Categories of <br>B_factor");
}

TEST(FactorMeansFigures, AMissingCombinationLeavesAGapAtItsOwnCategory) {
  const GroupStatistics2 rows = {cell("a1", "b1", 1, 1), cell("a1", "b2", 2, 1), cell("a2", "b1", 3, 1)};
  const TypedFigure f = PLotDesigner::group_bar_plot_means("A", "B", "Y", rows, SIZE);
  ASSERT_EQ(names_of(f), (std::vector<std::string>{"b2", "b1"}));
  // There is no row for a2 with b2, so a null keeps the two y values aligned with the two x
  // categories.
  EXPECT_EQ(trace(f, 0)["y"], Json({2.0, nullptr}));
  EXPECT_EQ(trace(f, 1)["y"], Json({1.0, 3.0}));
}

TEST(FactorMeansFigures, LevelBarsJoinTheFactorNamesAndColourOnlyTheFirstTen) {
  const GroupStatistics2 rows = {cell("Group", "ctl", 5, 1), cell("Group", "trt", 6, 1), cell("Sex", "F", 7, 2),
                                 cell("Sex", "M", 8, 1)};
  const TypedFigure f = PLotDesigner::mean_bar_groups({"Sex", "Group"}, "Score", rows, SIZE);
  EXPECT_EQ(f.fig_type, "Multi-Group Mean Bars");
  EXPECT_EQ(layout(f)["xaxis"]["title"]["text"], "Categories of Sex, Group");
  // The bars keep the order of the rows, with Group first, although the factor list that makes the
  // axis title names Sex first.
  EXPECT_EQ(trace(f, 0)["x"], Json({"Group: ctl", "Group: trt", "Sex: F", "Sex: M"}));
  EXPECT_EQ(layout(f)["xaxis"]["ticktext"], trace(f, 0)["x"]);
  EXPECT_EQ(trace(f, 0)["name"], "Means with CIs");
  EXPECT_EQ(trace(f, 0)["error_y"]["array"], Json({1.0, 1.0, 2.0, 1.0}));

  GroupStatistics2 many;
  // The pointer from c_str() is valid only within this statement; cell copies it into a string
  // before the temporary goes away.
  for (int i = 0; i < 12; ++i) many.push_back(cell("F", std::to_string(i).c_str(), i, 1));
  EXPECT_EQ(trace(PLotDesigner::mean_bar_groups({"F"}, "Y", many, SIZE), 0)["marker"]["color"].size(), 10u);
  EXPECT_THROW(PLotDesigner::mean_bar_groups({"F"}, "Y", {}, SIZE), std::invalid_argument);
}

TEST(PredictorPanels, OneRowUpToThreeThenTwoRows) {
  // Up to three panels share one row; beyond that there are two rows with half the panels, rounded
  // up, as columns: 4 gives 2 by 2 and 5 gives 2 by 3.
  EXPECT_EQ(panel_grid(3).rows, 1u);
  EXPECT_EQ(panel_grid(3).columns, 3u);
  EXPECT_EQ(panel_grid(4).rows, 2u);
  EXPECT_EQ(panel_grid(4).columns, 2u);
  EXPECT_EQ(panel_grid(5).rows, 2u);
  EXPECT_EQ(panel_grid(5).columns, 3u);
}

TEST(RegressionFigure, FiveGivePanelsOnTwoRowsWithTheLastCellEmpty) {
  ModelCase c = model_case(model_reference()["linear"], "Income");
  const Column age = c.predictors[0];
  // The fifth predictor is an exact copy of Age, so the design has two identical columns and the
  // figure must be drawn all the same.
  c.predictors.push_back(age);
  c.names.push_back("Age_again");
  const TypedFigure f = PLotDesigner::multi_regression_scatter_plot(c.outcome, "Income", c.predictors, c.names, SIZE);
  ASSERT_EQ(f.figure["data"].size(), 10u);
  // Each predictor adds two traces, so the one at index 4 owns traces 8 and 9. Axis numbers count
  // from 1, which makes its axes x5 and y5.
  EXPECT_EQ(trace(f, 8)["xaxis"], "x5");
  EXPECT_EQ(trace(f, 9)["yaxis"], "y5");
  const Json& l = layout(f);
  // Predictor 4 sits in row 2, column 2: under predictor 1, beside predictor 3.
  EXPECT_EQ(l["xaxis5"]["domain"], l["xaxis2"]["domain"]);
  EXPECT_EQ(l["yaxis5"]["domain"], l["yaxis4"]["domain"]);
  // Domains are fractions of the figure measured from the bottom, so the top edge of the second
  // row must lie below the bottom edge of the first.
  EXPECT_LT(l["yaxis5"]["domain"][1].get<double>(), l["yaxis2"]["domain"][0].get<double>());
  // The 2 by 3 grid has six cells, and the unused one must not get axes.
  EXPECT_FALSE(l.contains("xaxis6"));
  EXPECT_EQ(l["annotations"].size(), 5u);
  EXPECT_EQ(l["annotations"][4]["text"], "Age_again");
}

TEST(RegressionFigure, PredictionsMatchStatsmodelsWithTheOthersHeldTypical) {
  const Json& ref = model_reference()["linear"];
  const ModelCase c = model_case(ref, "Income");
  const TypedFigure f = PLotDesigner::multi_regression_scatter_plot(c.outcome, "Income", c.predictors, c.names, SIZE);
  EXPECT_EQ(f.fig_type, "Multi-Regression Scatter");
  EXPECT_EQ(layout(f)["title"]["text"], "Multiple Regression Plots: Income vs Predictors");
  EXPECT_EQ(names_of(f), (std::vector<std::string>{"Age data", "Age fit", "Region data", "Region predicted",
                                                   "Hours data", "Hours fit", "Smoker data", "Smoker fit"}));
  for (size_t i = 0; i < c.names.size(); ++i) {
    SCOPED_TRACE(c.names[i]);
    const Json& panel = ref["panels"][c.names[i]];
    // Trace 2i holds the observations of predictor i and trace 2i + 1 its fit.
    const Json& fit = trace(f, 2 * i + 1);
    expect_close(numbers(fit["y"]), numbers(panel["predicted"]), 1e-9);
    EXPECT_FALSE(fit["showlegend"].get<bool>());
    // No colour is set, which leaves the choice to Plotly's defaults.
    EXPECT_FALSE(fit["line"].contains("color"));
    EXPECT_EQ(layout(f)[panel_axis_key('y', i)]["title"]["text"], "Income");
    EXPECT_EQ(layout(f)[panel_axis_key('x', i)]["title"]["text"], c.names[i]);
    // Region is categorical: its fit is drawn at the positions 0, 1 and 2, which cannot be
    // compared with the category names.
    if (c.names[i] != "Region") expect_close(numbers(fit["x"]), numbers(panel["points"]), 1e-12);
  }
  // The rows missing in the outcome, Age or Region are left out of every panel.
  EXPECT_EQ(trace(f, 0)["x"].size(), 37u);
}

TEST(RegressionFigure, CategoriesSitAtTheirPositionsWithFreshJitter) {
  const ModelCase c = model_case(model_reference()["linear"], "Income");
  const TypedFigure first = PLotDesigner::multi_regression_scatter_plot(c.outcome, "Income", c.predictors, c.names, SIZE);
  const TypedFigure second = PLotDesigner::multi_regression_scatter_plot(c.outcome, "Income", c.predictors, c.names, SIZE);
  // Region is the second predictor, so its observations are trace 2 and its predictions trace 3.
  const Json& data = trace(first, 2);
  const std::vector<std::string> categories = {"east", "north", "south"};
  for (size_t k = 0; k < data["x"].size(); ++k) {
    // Each point carries its category as text, which tells where its x must lie: a "north" point
    // belongs at 1 and may fall from 0.9 up to but not including 1.1.
    const auto position = std::find(categories.begin(), categories.end(), data["text"][k].get<std::string>());
    ASSERT_NE(position, categories.end());
    const double x = data["x"][k];
    EXPECT_GE(x, (position - categories.begin()) - 0.1);
    EXPECT_LT(x, (position - categories.begin()) + 0.1);
  }
  // The jitter is drawn anew for each figure, so x values of categorical points can be checked
  // only against bounds, never against fixed numbers.
  EXPECT_NE(data["x"], trace(second, 2)["x"]);
  EXPECT_EQ(trace(first, 3)["mode"], "lines+markers");
  EXPECT_EQ(trace(first, 3)["x"], Json({0.0, 1.0, 2.0}));
  EXPECT_EQ(layout(first)["xaxis2"]["ticktext"], Json(categories));
  EXPECT_EQ(layout(first)["xaxis2"]["tickvals"], Json({0.0, 1.0, 2.0}));
}

TEST(RegressionFigure, APredictorThatNeverVariesGetsAOnePointFit) {
  const Json& ref = model_reference()["constant_predictor"];
  const ModelCase c = model_case(ref, "Income");
  const TypedFigure f = PLotDesigner::multi_regression_scatter_plot(c.outcome, "Income", c.predictors, c.names, SIZE);
  // Trace 3 is the fit of the second predictor, Floor, whose only value is 3. The fatal size check
  // protects the element access after it.
  const Json& fit = trace(f, 3);
  ASSERT_EQ(fit["x"].size(), 1u);
  EXPECT_EQ(fit["x"][0].get<double>(), 3.0);
  EXPECT_EQ(fit["mode"], "lines+markers");  // a line through one point would not show
  EXPECT_EQ(trace(f, 1)["mode"], "lines");
  expect_close(numbers(fit["y"]), numbers(ref["panels"]["Floor"]["predicted"]), 1e-9);
  // The constant column must not disturb the predictions for the other predictor either.
  expect_close(numbers(trace(f, 1)["y"]), numbers(ref["panels"]["Age"]["predicted"]), 1e-9);
}

TEST(RegressionFigure, BadInputNamesTheProblem) {
  const ModelCase c = model_case(model_reference()["linear"], "Income");
  // Predictor 1 is Region, a text column, which cannot serve as the outcome of a linear
  // regression.
  const Column text_outcome = c.predictors[1];
  EXPECT_THROW(PLotDesigner::multi_regression_scatter_plot(text_outcome, "Region", c.predictors, c.names, SIZE),
               std::invalid_argument);
  // Four predictors come with a single name.
  EXPECT_THROW(PLotDesigner::multi_regression_scatter_plot(c.outcome, "Income", c.predictors, {"Age"}, SIZE),
               std::invalid_argument);
  EXPECT_THROW(PLotDesigner::multi_regression_scatter_plot(c.outcome, "Income", {}, {}, SIZE), std::invalid_argument);
  // An outcome with only missing cells leaves no complete row to fit.
  const Column none = Column::from_doubles({NAN, NAN});
  EXPECT_THROW(PLotDesigner::multi_regression_scatter_plot(none, "Y", {Column::from_doubles({1, 2})}, {"X"}, SIZE),
               std::invalid_argument);
}

TEST(GroupScatterFigure, ParallelLinesMatchStatsmodels) {
  const Json& ref = model_reference()["covariance"];
  const Column site = fixture_column(ref["columns"]["Site"]), response = fixture_column(ref["columns"]["Response"]),
               dose = fixture_column(ref["columns"]["Dose"]);
  const TypedFigure f = PLotDesigner::group_scatter_plot(site, "Site", response, "Response", dose, "Dose", SIZE);
  EXPECT_EQ(f.fig_type, "Group Scatter");
  EXPECT_EQ(layout(f)["title"]["text"], "Scatter Plot: Response vs Dose by Site");
  EXPECT_EQ(names_of(f), (std::vector<std::string>{"north (data)", "north (fit)", "south (data)", "south (fit)",
                                                   "west (data)", "west (fit)"}));
  // g is the index of a group's data trace and g + 1 that of its fitted line, hence the step of
  // two; points adds up the observations over the groups.
  size_t points = 0, g = 0;
  for (const char* group : {"north", "south", "west"}) {  // the names above fix this order
    SCOPED_TRACE(group);
    const Json& line = ref["lines"][group];
    expect_close(numbers(trace(f, g + 1)["x"]), numbers(line["x"]), 1e-12);
    expect_close(numbers(trace(f, g + 1)["y"]), numbers(line["y"]), 1e-9);
    // The whole marker object is compared, so setting a colour here would fail the test as well.
    EXPECT_EQ(trace(f, g)["marker"], Json({{"size", 7}}));
    points += trace(f, g)["x"].size();
    g += 2;
  }
  EXPECT_EQ(points, 29u);  // the row without a dose is left out
  // The site names are text, so they are rejected both as the response and, in the next check, as
  // the covariate.
  EXPECT_THROW(PLotDesigner::group_scatter_plot(site, "Site", site, "Site", dose, "Dose", SIZE), std::invalid_argument);
  EXPECT_THROW(PLotDesigner::group_scatter_plot(site, "Site", response, "Response", site, "Site", SIZE),
               std::invalid_argument);
}

namespace {

// Two arms with censored times, and the curve of all subjects.
FittedCurves two_arm_curves() {
  // The first ten times belong to the placebo arm and the last ten to the treated arm. An event of
  // 0 means that the subject was censored at that time, and each arm has both kinds, with an event
  // and a censoring tied at 3 and at 7.
  const Column time = Column::from_doubles({2, 3, 3, 5, 6, 8, 9, 11, 12, 15, 4, 7, 7, 10, 13, 14, 16, 18, 20, 21});
  Column event(ValueKind::Boolean), arm(ValueKind::Text);
  const int events[] = {1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 1, 0, 1, 0, 1, 0};
  for (int i = 0; i < 20; ++i) {
    event.append_bool(events[i] == 1);
    arm.append_text(i < 10 ? "placebo" : "treated");
  }
  return *kaplan_meier_analysis(time, event, arm).fitted_curves;
}

}  // namespace

TEST(KaplanMeierFigures, EachCurveGetsALineABandAndCensoringCrosses) {
  const FittedCurves curves = two_arm_curves();
  // The two arms come first, in the order placebo, treated, and the curve of all subjects is last.
  ASSERT_EQ(curves.size(), 3u);
  const TypedFigure f = PLotDesigner::kaplan_meier_plot(curves);
  EXPECT_EQ(f.fig_type, "Kaplan-Meier");
  EXPECT_EQ(names_of(f), (std::vector<std::string>{"Survival: placebo", "95% CI: placebo", "Censored: placebo",
                                                   "Survival: treated", "95% CI: treated", "Censored: treated",
                                                   "Survival: KM_estimate", "95% CI: KM_estimate",
                                                   "Censored: KM_estimate"}));
  EXPECT_EQ(layout(f)["width"], 600);
  EXPECT_EQ(layout(f)["height"], 400);
  EXPECT_EQ(layout(f)["title"]["text"], "Kaplan-Meier Survival Curve");
  EXPECT_EQ(layout(f)["yaxis"]["title"]["text"], "Survival Probability");

  // Each curve has three traces in the order line, band, crosses, so curve 1 owns traces 3 to 5.
  const KaplanMeierCurve& treated = curves[1];
  EXPECT_EQ(numbers(trace(f, 3)["y"]), treated.survival);
  EXPECT_EQ(trace(f, 3)["line"], Json({{"color", palette_color(1)}, {"width", 2}}));
  const Json& band = trace(f, 4);
  // The band is one closed outline: the upper limit from left to right, then the lower limit from
  // right to left. With times 0 and 4 its x values would be 0, 4, 4, 0. Appending the lower limit
  // without reversing it would make the outline cross itself.
  std::vector<double> x = treated.timeline, y = treated.upper;
  x.insert(x.end(), treated.timeline.rbegin(), treated.timeline.rend());
  y.insert(y.end(), treated.lower.rbegin(), treated.lower.rend());
  EXPECT_EQ(numbers(band["x"]), x);
  EXPECT_EQ(numbers(band["y"]), y);
  EXPECT_EQ(band["fill"], "toself");
  EXPECT_EQ(band["fillcolor"], "rgba(255, 127, 14, 0.2)");
  EXPECT_EQ(band["line"]["width"], 0);
  // Treated subjects were censored at 7, 14, 18 and 21.
  EXPECT_EQ(numbers(trace(f, 5)["x"]), (std::vector<double>{7, 14, 18, 21}));
  // A cross sits on the curve at its censoring time. At 14, the second censoring, the product is
  // 9/10 · 8/9 · 6/7 · 5/6 = 4/7, because both subjects who leave at 7 are gone from the risk set
  // at 10.
  EXPECT_EQ(numbers(trace(f, 5)["y"])[1], treated.survival_at(14));
  EXPECT_EQ(trace(f, 5)["marker"], Json({{"symbol", "cross"}, {"size", 8}, {"color", palette_color(1)}}));
  EXPECT_THROW(PLotDesigner::kaplan_meier_plot({}), std::invalid_argument);
}

TEST(KaplanMeierFigures, TheReversedCurveRisesFromZero) {
  const FittedCurves curves = two_arm_curves();
  const TypedFigure f = PLotDesigner::kaplan_meier_reverse_plot(curves, {700, 500});
  EXPECT_EQ(f.fig_type, "Kaplan-Meier (reversed)");
  EXPECT_EQ(layout(f)["title"]["text"], "Reversed Kaplan-Meier Survival Curve");
  EXPECT_EQ(layout(f)["yaxis"]["title"]["text"], "Reversed Survival Probability");
  EXPECT_EQ(layout(f)["width"], 700);
  const KaplanMeierCurve& placebo = curves[0];
  const std::vector<double> y = numbers(trace(f, 0)["y"]);
  // Survival starts at 1, so its complement starts at 0.
  EXPECT_EQ(y.front(), 0.0);
  for (size_t k = 0; k < y.size(); ++k) EXPECT_DOUBLE_EQ(y[k], 1 - placebo.survival[k]);
  const std::vector<double> band = numbers(trace(f, 1)["y"]);
  const size_t n = placebo.timeline.size();
  EXPECT_DOUBLE_EQ(band[1], 1 - placebo.upper[1]);
  // Each limit is flipped on its own and the outline keeps its order, so the way back starts at
  // index n with the last value of the lower limit.
  EXPECT_DOUBLE_EQ(band[n], 1 - placebo.lower[n - 1]);
  const std::vector<double> crosses = numbers(trace(f, 2)["y"]);
  // The first censored placebo subject leaves at 3, where survival is 9/10 · 8/9 = 0.8, which puts
  // the cross at 0.2.
  EXPECT_DOUBLE_EQ(crosses[0], 1 - placebo.survival_at(3));
}

TEST(LogisticFigure, ProbabilitiesMatchStatsmodelsWithTextOutcomeCodedInOrder) {
  const Json& ref = model_reference()["logistic"];
  const ModelCase c = model_case(ref, "Answer");
  const TypedFigure f = PLotDesigner::multi_logregression_scatter_plot(c.outcome, "Answer", c.predictors, c.names, SIZE);
  EXPECT_EQ(f.fig_type, "Multi-Logistic-Regression Scatter");
  EXPECT_EQ(layout(f)["title"]["text"], "Logistic Regression Probability Plots: Answer vs Predictors");
  // Score is numeric and gets observations plus a curve; Clinic is categorical and gets only one
  // bar trace, so its bars are trace 2. The assertion is fatal because the checks below rely on
  // these positions.
  ASSERT_EQ(names_of(f), (std::vector<std::string>{"Score data", "Score fit", "Clinic predicted"}));

  // no = 0, yes = 1, on the rows with a score.
  std::vector<double> codes;
  // Rows without a score drop out of the fit, so their answers must not appear among the expected
  // codes.
  const Json& answers = ref["columns"]["Answer"];
  for (size_t r = 0; r < answers.size(); ++r)
    if (!ref["columns"]["Score"][r].is_null()) codes.push_back(answers[r] == "yes" ? 1 : 0);
  EXPECT_EQ(numbers(trace(f, 0)["y"]), codes);
  EXPECT_EQ(trace(f, 0)["marker"], Json({{"size", 6}, {"opacity", 0.5}}));

  expect_close(numbers(trace(f, 1)["x"]), numbers(ref["panels"]["Score"]["points"]), 1e-12);
  // The tolerance is wider than for the linear models because logistic coefficients are found by
  // iteration and both programs stop near the optimum.
  expect_close(numbers(trace(f, 1)["y"]), numbers(ref["panels"]["Score"]["predicted"]), 1e-6);
  const Json& bars = trace(f, 2);
  EXPECT_EQ(bars["x"], ref["panels"]["Clinic"]["points"]);
  expect_close(numbers(bars["y"]), numbers(ref["panels"]["Clinic"]["predicted"]), 1e-6);
  EXPECT_EQ(bars["marker"]["line"], Json({{"color", "black"}, {"width", 1}}));
  EXPECT_EQ(bars["xaxis"], "x2");
  // The category order is fixed explicitly, so the bars stay in the order of the reference points.
  EXPECT_EQ(layout(f)["xaxis2"]["categoryarray"], ref["panels"]["Clinic"]["points"]);
  for (const char* axis : {"yaxis", "yaxis2"}) {
    EXPECT_EQ(layout(f)[axis]["title"]["text"], "Predicted Probability");
    // A fixed range keeps the panels comparable and shows the probabilities on their full scale.
    EXPECT_EQ(layout(f)[axis]["range"], Json({0, 1}));
    EXPECT_TRUE(layout(f)[axis]["showgrid"].get<bool>());
  }
  EXPECT_FALSE(layout(f)["xaxis2"]["showgrid"].get<bool>());
  EXPECT_EQ(layout(f)["xaxis"]["title"]["text"], "Score");
  EXPECT_FALSE(layout(f).contains("annotations"));
}

TEST(LogisticFigure, AnOutcomeWithoutExactlyTwoValuesFailsWithTheBinaryMessage) {
  const Column score = Column::from_doubles({1, 2, 3, 4, 5, 6});
  // Returns the exception text, or "no failure" if the figure was drawn, so accepted and rejected
  // outcomes can be checked in the same form. Exceptions of another type are not caught and fail
  // the test.
  const auto message_for = [&](const Column& outcome) {
    try {
      PLotDesigner::multi_logregression_scatter_plot(outcome, "Y", {score}, {"Score"}, SIZE);
    } catch (const std::invalid_argument& e) {
      return std::string(e.what());
    }
    return std::string("no failure");
  };
  const std::string binary = "Dependent variable must be binary (two categories).";
  EXPECT_EQ(message_for(Column::from_texts({"no", "yes", "maybe", "no", "yes", "no"})), binary);
  // A single category is refused with the same message as three.
  EXPECT_EQ(message_for(Column::from_texts({"no", "no", "no", "no", "no", "no"})), binary);
  EXPECT_EQ(message_for(Column::from_doubles({0, 1, 2, 0, 1, 0})), binary);
  // In the accepted outcomes both values occur at low and at high scores. No threshold on the
  // score separates them, so the fit has a finite optimum.
  EXPECT_EQ(message_for(Column::from_texts({"no", "yes", "yes", "no", "no", "yes"})), "no failure");
  EXPECT_EQ(message_for(Column::from_doubles({0, 1, 1, 0, 0, 1})), "no failure");
  EXPECT_EQ(message_for(Column::from_doubles({1, 2, 2, 1, 1, 2})), "no failure");

  // Two other numbers are coded 0 and 1 in ascending order: 1/2 draws what 0/1 draws.
  const auto figure_of = [&](const Column& outcome) {
    return PLotDesigner::multi_logregression_scatter_plot(outcome, "Y", {score}, {"Score"}, SIZE).figure;
  };
  // The complete figures are compared, so the original values 1 and 2 must not show up anywhere in
  // the output.
  EXPECT_EQ(figure_of(Column::from_doubles({1, 2, 2, 1, 1, 2})), figure_of(Column::from_doubles({0, 1, 1, 0, 0, 1})));
}

TEST(MultinomialFigure, ClassesAreCodedInAscendingOrderAndMatchStatsmodels) {
  const Json& ref = model_reference()["multinomial"];
  // Codes follow alphabetical order and not the meaning of the words: high is 0, low is 1 and mid
  // is 2. The reference lists its predictions in this order.
  ASSERT_EQ(ref["classes"], Json({"high", "low", "mid"}));
  const ModelCase c = model_case(ref, "Level");
  const TypedFigure f = PLotDesigner::multi_multilogression_scatter_plot(c.outcome, "Level", c.predictors, c.names, SIZE);
  EXPECT_EQ(f.fig_type, "Multinomial Logistic Regression");
  EXPECT_EQ(layout(f)["title"]["text"], "Multinomial Logistic Regression Probability Plots: Level vs Predictors");
  // The trace names show the class code instead of its text. Trace 0 holds the observations, 1 to
  // 3 the Score curves and 4 to 6 the Clinic bars, which is where the offsets 1 + code and 4 +
  // code below come from.
  ASSERT_EQ(names_of(f), (std::vector<std::string>{"Score data", "Score - 0", "Score - 1", "Score - 2", "Clinic - 0",
                                                   "Clinic - 1", "Clinic - 2"}));
  const Json& data = trace(f, 0);
  EXPECT_EQ(data["marker"], Json({{"size", 4}, {"opacity", 0.3}, {"color", "gray"}}));
  EXPECT_FALSE(data["showlegend"].get<bool>());
  const std::vector<double> ys = numbers(data["y"]);
  // The observations are drawn along the bottom edge at 0; they show where scores were measured,
  // not which class a row belongs to.
  EXPECT_TRUE(std::all_of(ys.begin(), ys.end(), [](double y) { return y == 0; }));
  for (size_t code = 0; code < 3; ++code) {
    SCOPED_TRACE(code);
    expect_close(numbers(trace(f, 1 + code)["y"]), numbers(ref["panels"]["Score"]["predicted"][code]), 1e-6);
    expect_close(numbers(trace(f, 4 + code)["y"]), numbers(ref["panels"]["Clinic"]["predicted"][code]), 1e-6);
    EXPECT_EQ(trace(f, 4 + code)["type"], "bar");
  }
  EXPECT_EQ(layout(f)["barmode"], "group");

  // Two categories belong to the binary figure, so this one must refuse them with its own message.
  const Column two = Column::from_texts({"a", "b", "a", "b", "a", "b"});
  try {
    PLotDesigner::multi_multilogression_scatter_plot(two, "Y", {Column::from_doubles({1, 2, 3, 4, 5, 6})}, {"X"}, SIZE);
    ADD_FAILURE() << "two categories were accepted";
  } catch (const std::invalid_argument& e) {
    // EXPECT_STREQ compares the characters, while EXPECT_EQ on two C strings would compare their
    // addresses.
    EXPECT_STREQ(e.what(), "Dependent variable must have three or more categories for multinomial regression.");
  }
}
