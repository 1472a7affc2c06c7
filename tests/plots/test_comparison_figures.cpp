// The figures comparing two variables: contingency bars, group means, distributions by
// group and the scatter plot with its trend line.

#include <gtest/gtest.h>

#include "plots/palette.h"
#include "plots/plot_designer.h"
#include "reference.h"

using namespace morvane;
using namespace morvane::test;

namespace {

// Handed to each builder call in these tests. No expectation reads the size back, so its numbers
// can change without touching a test.
const FigureSize SIZE{900, 600};

// The reference points into f, so f has to be a named figure that outlives it. at() throws when
// the figure holds fewer traces than asked for, which fails the test instead of reading past the
// array.
const Figure& trace(const TypedFigure& f, size_t i) { return f.figure["data"].at(i); }
const Figure& layout(const TypedFigure& f) { return f.figure["layout"]; }

// The counts come from the same reference record as the expected percentages, indexed there as
// [row][column]. Typing other counts in here would break the percent test. The columns get
// one-letter names because the tests work out a column's index from its letter.
DataTable two_by_three() {
  DataTable t;
  t.columns = {"a", "b", "c"};
  const auto& counts = reference()["contingency"]["counts"];
  // Reading the cells as int64_t keeps them whole numbers; a later test checks that the bar texts
  // are still JSON integers.
  t.add_row(std::string("no"), {counts[0][0].get<int64_t>(), counts[0][1].get<int64_t>(), counts[0][2].get<int64_t>()});
  t.add_row(std::string("yes"), {counts[1][0].get<int64_t>(), counts[1][1].get<int64_t>(), counts[1][2].get<int64_t>()});
  return t;
}

// Makes one row of made-up statistics per group, in the order given. The means 10.33..., 11.33...
// have endless decimals, so a label that was not rounded to two places would show up.
GroupStatistics statistics(std::vector<Value> groups) {
  GroupStatistics rows;
  for (size_t i = 0; i < groups.size(); ++i) {
    const double mean = 10 + i + 1.0 / 3;
    // The interval is deliberately uneven from the second group on. For i = 1 the mean is
    // 11.33..., the lower limit lies 1.5 below it and the upper limit 1.6 above, so a test can
    // tell which side an error bar was taken from.
    rows.push_back({groups[i], 5, mean, 2.0, 0.9, mean - 1.5, mean + 1.5 + 0.1 * i});
  }
  return rows;
}

Column ints(std::initializer_list<int64_t> values) {
  Column c(ValueKind::Integer);
  for (int64_t v : values) c.append(Value(v));
  return c;
}

// The names come back in drawing order, so comparing them with a list checks the order of the
// traces as well as their names.
std::vector<std::string> names_of(const TypedFigure& f) {
  std::vector<std::string> names;
  for (const auto& t : f.figure["data"]) names.push_back(t["name"]);
  return names;
}

}  // namespace

// The three builders share one signature, so a table of function pointers runs the same checks on
// each. The absolute forms are expected to draw the table's columns last to first, the percent
// form first to last.
TEST(ContingencyFigures, ThreeFormsDifferInValuesOrderModeAndTitles) {
  using Builder = TypedFigure (*)(const std::string&, const std::string&, const DataTable&, FigureSize);
  struct Case {
    Builder build;
    const char* fig_type;
    bool reversed;
    const char* barmode;
    const char* title;
    const char* y_title;
  };
  const Case cases[] = {
      {&PLotDesigner::stack_bar_plot_percent, "Stack Bar - (%)", false, "stack", "Stacked Bar Plot", "Percent"},
      {&PLotDesigner::stack_bar_plot_absolute, "Stack Bar", true, "stack", "Stacked Bar Plot", "Count"},
      {&PLotDesigner::group_bar_plot_absolute, "Group Bar", true, "group", "Group Bar Plot", "Count"},
  };
  for (const Case& c : cases) {
    const auto f = c.build("Smoker", "Grade", two_by_three(), SIZE);
    EXPECT_EQ(f.fig_type, c.fig_type);
    // The loop below indexes three traces, so a wrong number has to stop the test here. An ASSERT
    // leaves the whole test, and the forms after the failing one are then not checked.
    ASSERT_EQ(f.figure["data"].size(), 3u);
    const std::vector<std::string> order = c.reversed ? std::vector<std::string>{"c", "b", "a"}
                                                      : std::vector<std::string>{"a", "b", "c"};
    EXPECT_EQ(names_of(f), order) << c.fig_type;
    for (size_t i = 0; i < 3; ++i) {
      // Turns a name back into its place in the table: "c" gives 2. In the reversed forms the
      // first trace must therefore have PALETTE[2], which ties a colour to the table column and
      // not to the drawing position.
      const size_t column = static_cast<size_t>(order[i][0] - 'a');
      EXPECT_EQ(trace(f, i)["marker"]["color"], PALETTE[column]) << c.fig_type;
      EXPECT_EQ(trace(f, i)["x"], (Figure{"no", "yes"}));
      EXPECT_EQ(trace(f, i)["textposition"], "auto");
    }
    EXPECT_EQ(layout(f)["barmode"], c.barmode);
    EXPECT_EQ(layout(f)["title"]["text"], c.title);
    EXPECT_EQ(layout(f)["yaxis"]["title"]["text"], c.y_title);
    EXPECT_EQ(layout(f)["xaxis"]["title"]["text"], "Categories of Smoker");
    EXPECT_EQ(layout(f)["xaxis"]["categoryarray"], (Figure{"no", "yes"}));
    EXPECT_EQ(layout(f)["legend"]["title"]["text"], "Categories of <br>Grade");
  }
}

// The bar heights keep full precision and are compared within 1e-12, while the texts are rounded
// values and must match exactly. Trace k can stand for table column k because the percent form
// does not reverse the columns.
TEST(ContingencyFigures, PercentFormShowsRowSharesRoundedInItsTexts) {
  const auto& ref = reference()["contingency"];
  const auto f = PLotDesigner::stack_bar_plot_percent("R", "C", two_by_three(), SIZE);
  for (size_t k = 0; k < 3; ++k)
    for (size_t r = 0; r < 2; ++r) {
      EXPECT_NEAR(trace(f, k)["y"][r].get<double>(), ref["percent"][r][k].get<double>(), 1e-12);
      EXPECT_EQ(trace(f, k)["text"][r].get<double>(), ref["percent_text"][r][k].get<double>());
    }
  const auto counts = PLotDesigner::stack_bar_plot_absolute("R", "C", two_by_three(), SIZE);
  EXPECT_EQ(trace(counts, 2)["y"], (Figure{5, 2}));  // column "a", drawn last
  EXPECT_EQ(trace(counts, 2)["text"], (Figure{5, 2}));
  // JSON equality treats 5 and 5.0 as equal, so the comparison above would accept a floating-point
  // text. This check is what pins the label to a whole number.
  EXPECT_TRUE(trace(counts, 2)["text"][0].is_number_integer());
}

TEST(ContingencyFigures, LongColumnNamesWrapInTheLegendTitle) {
  // One word of 30 letters, longer than a 25-character line. It can't wrap at a space, so it has
  // to be cut inside the word into 25 and 5 letters.
  const std::string name(30, 'Q');
  const auto f = PLotDesigner::group_bar_plot_absolute("R", name, two_by_three(), SIZE);
  EXPECT_EQ(layout(f)["legend"]["title"]["text"], "Categories of <br>" + std::string(25, 'Q') + "<br>QQQQQ");
}

TEST(ContingencyFigures, RejectAnEmptyTable) {
  EXPECT_THROW(PLotDesigner::stack_bar_plot_percent("R", "C", DataTable{}, SIZE), std::invalid_argument);
}

// Checks what the three forms have in common. The two groups mix an integer 0 with a
// floating-point 1.0, so their labels must come out in the same style.
TEST(MeansFigures, ShareLabelsErrorBarsAndAxes) {
  using Builder = TypedFigure (*)(const std::string&, const std::string&, const GroupStatistics&, FigureSize);
  const std::tuple<Builder, const char*, const char*> cases[] = {
      {&PLotDesigner::mean_bar, "Means Bar", "Bar Plot with Confidence Intervals"},
      {&PLotDesigner::mean_error_bars, "Means ErrorBar", "Error Bar Plot"},
      {&PLotDesigner::mean_line, "Means Line", "Line Plot with Confidence Intervals"},
  };
  const Figure labels = {"Dose: 0", "Dose: 1"};  // a whole floating-point group without ".0"
  for (const auto& [build, fig_type, title] : cases) {
    const auto f = build("Dose", "Pain", statistics({int64_t{0}, 1.0}), SIZE);
    EXPECT_EQ(f.fig_type, fig_type);
    EXPECT_EQ(layout(f)["title"]["text"], title);
    EXPECT_EQ(layout(f)["xaxis"]["title"]["text"], "Categories of Dose");
    EXPECT_EQ(layout(f)["xaxis"]["categoryarray"], labels);
    EXPECT_EQ(layout(f)["xaxis"]["ticktext"], labels);
    EXPECT_EQ(layout(f)["yaxis"]["title"]["text"], "Mean Pain");
    // The line form has two traces, the plain line and then the points; the labels and error bars
    // sit on the points. Taking the last trace finds them in all three forms.
    const Figure& last = f.figure["data"].back();
    EXPECT_EQ(last["x"], labels);
    // The means 10.333... and 11.333... rounded to two decimals, compared exactly.
    EXPECT_EQ(last["text"], (Figure{10.33, 11.33}));
    const Figure& bars = last["error_y"];
    EXPECT_EQ(bars["type"], "data");
    EXPECT_EQ(bars["symmetric"], true);
    EXPECT_EQ(bars["visible"], true);
    // The upper limit minus the mean for the second group: 12.933... - 11.333... = 1.6. The
    // distance to the lower limit would be 1.5. A symmetric bar has one length for both sides, and
    // this fixes which one it is.
    EXPECT_NEAR(bars["array"][1].get<double>(), 1.6, 1e-12);
  }
}

// Covers what sets the forms apart, with the same rows given to all three builders so that their
// traces can be compared with each other.
TEST(MeansFigures, TracesOfEachForm) {
  const auto rows = statistics({int64_t{1}, int64_t{2}});
  const auto bar = PLotDesigner::mean_bar("G", "M", rows, SIZE);
  EXPECT_EQ(trace(bar, 0)["type"], "bar");
  EXPECT_EQ(trace(bar, 0)["name"], "Means with CIs");
  EXPECT_EQ(trace(bar, 0)["textposition"], "auto");

  const auto points = PLotDesigner::mean_error_bars("G", "M", rows, SIZE);
  EXPECT_EQ(trace(points, 0)["mode"], "markers+text");
  EXPECT_EQ(trace(points, 0)["marker"], (Figure{{"color", PALETTE[0]}, {"size", 10}}));
  EXPECT_EQ(trace(points, 0)["textposition"], "middle right");

  const auto line = PLotDesigner::mean_line("G", "M", rows, SIZE);
  ASSERT_EQ(line.figure["data"].size(), 2u);
  EXPECT_EQ(trace(line, 0)["name"], "Means with CIs (line)");
  EXPECT_EQ(trace(line, 0)["line"], (Figure{{"color", PALETTE[0]}, {"width", 2}}));
  // The line trace must leave these keys out altogether. Its points and error bars come from the
  // second trace and would otherwise be described twice.
  EXPECT_FALSE(trace(line, 0).contains("mode"));
  EXPECT_FALSE(trace(line, 0).contains("error_y"));
  // Compares the whole object, not single keys. A change to the points of mean_error_bars must
  // therefore reach mean_line too, or this fails.
  EXPECT_EQ(trace(line, 1), trace(points, 0));
}

// All bars belong to one trace with an array of colours, and that array stays at ten entries when
// there are twelve bars. Figures with one trace per group differ: they start again at PALETTE[0]
// for the eleventh group.
TEST(MeansFigures, TwelveBarsCarryOnlyTenColours) {
  std::vector<Value> groups;
  for (int64_t g = 1; g <= 12; ++g) groups.push_back(g);
  const auto f = PLotDesigner::mean_bar("G", "M", statistics(groups), SIZE);
  EXPECT_EQ(trace(f, 0)["x"].size(), 12u);
  EXPECT_EQ(trace(f, 0)["marker"]["color"].size(), 10u);
  EXPECT_THROW(PLotDesigner::mean_bar("G", "M", {}, SIZE), std::invalid_argument);
}

// Rows 0 and 2 belong to group 2, rows 1 and 4 to group 1, row 3 to group 3. The groups first
// appear as 2, 1, 3, which differs from their sorted order, so the test can tell the two orders
// apart.
TEST(DistributionFigures, GroupOrderAndLabels) {
  const Column grouping = ints({2, 1, 2, 3, 1});
  const Column measured = Column::from_doubles({5, 6, 7, 8, NAN});
  const std::vector<std::string> sorted = {"Arm: 1", "Arm: 2", "Arm: 3"};
  const auto box = PLotDesigner::multi_boxplot(grouping, "Arm", measured, "Score", SIZE);
  const auto violin = PLotDesigner::multi_violin(grouping, "Arm", measured, "Score", SIZE);
  const auto hist = PLotDesigner::multi_hist_plot(grouping, "Arm", measured, "Score", SIZE);
  EXPECT_EQ(names_of(box), sorted);
  EXPECT_EQ(names_of(hist), sorted);
  // The violin plot keeps the order of first appearance, while the box plot and histogram sort.
  // Its category axis has to follow the same order as its traces.
  EXPECT_EQ(names_of(violin), (std::vector<std::string>{"Arm: 2", "Arm: 1", "Arm: 3"}));
  EXPECT_EQ(layout(violin)["xaxis"]["categoryarray"], (Figure{"Arm: 2", "Arm: 1", "Arm: 3"}));
  EXPECT_EQ(layout(box)["xaxis"]["categoryarray"], (Figure{"Arm: 1", "Arm: 2", "Arm: 3"}));

  EXPECT_EQ(trace(box, 0)["y"], (Figure{6.0, nullptr}));  // a missing measured value stays in
  EXPECT_EQ(trace(box, 1)["y"], (Figure{5.0, 7.0}));
  EXPECT_EQ(trace(box, 0)["boxpoints"], "outliers");
  // Trace 0 is "Arm: 2" here, not "Arm: 1" as in the box plot, so the same index stands for
  // different groups in the two figures.
  EXPECT_FALSE(trace(violin, 0).contains("boxpoints"));
  // The colour goes by position in the figure: "Arm: 2" gets the first colour here because it is
  // drawn first.
  EXPECT_EQ(trace(violin, 0)["marker"]["color"], PALETTE[0]);
  EXPECT_EQ(trace(hist, 1)["x"], (Figure{5.0, 7.0}));
  // With the overlay mode checked below, the histograms lie on top of one another; an opacity
  // under 1 keeps the ones behind visible.
  EXPECT_EQ(trace(hist, 1)["opacity"], 0.4);

  EXPECT_EQ(layout(box)["title"]["text"], "Box Plot of Score by Arm");
  EXPECT_EQ(layout(violin)["title"]["text"], "Violin Plot of Score by Arm");
  EXPECT_EQ(layout(box)["yaxis"]["title"]["text"], "Score");
  EXPECT_EQ(layout(hist)["title"]["text"], "Distribution of Score over Arm");
  EXPECT_EQ(layout(hist)["barmode"], "overlay");
  EXPECT_EQ(layout(hist)["legend"]["title"]["text"], "Groups");
}

// Pairing by row position would give group 0 the value 0, pairing by label gives it 110. Twelve
// groups also go past the ten colours of the palette.
TEST(DistributionFigures, RowsPairByLabelAndColoursCycle) {
  Column grouping(ValueKind::Integer), measured(ValueKind::Float);
  for (int64_t i = 0; i < 12; ++i) {
    // Group i has label 100 + i, while the value 10 * i has label 111 - i. Label 100 thus joins
    // group 0 with the value made at i = 11, which is 110.
    grouping.append(Value(i), 100 + i);
    measured.append(Value(double(i) * 10), 112 - i - 1);  // the same labels in reverse order
  }
  const auto f = PLotDesigner::multi_boxplot(grouping, "G", measured, "M", SIZE);
  ASSERT_EQ(f.figure["data"].size(), 12u);
  EXPECT_EQ(trace(f, 0)["y"], (Figure{110.0}));
  // The eleventh trace starts the palette again, since index 10 wraps round to 0.
  EXPECT_EQ(trace(f, 10)["marker"]["color"], PALETTE[0]);
  EXPECT_EQ(trace(f, 11)["marker"]["color"], PALETTE[1]);
}

// The traces come in three blocks, and the checks depend on their positions: histograms at 0 to 3,
// density curves at 4 to 6, rug strips at 7 to 10.
TEST(DistributionFigures, DensityFigureHasHistogramsCurvesAndARugStrip) {
  const auto& ref = reference()["distribution"];
  Column grouping(ValueKind::Integer), measured(ValueKind::Float);
  for (const auto& [group, values] : ref["groups"].items())
    for (double v : numbers(values)) {
      // JSON object keys are text, so the group number is parsed back to an integer. The group
      // column then sorts and labels by number.
      grouping.append(Value(int64_t{std::stoi(group)}));
      measured.append(Value(v));
    }
  grouping.append(Value(int64_t{4}));  // a group of one value gets no density curve
  measured.append(Value(3.0));
  const auto f = PLotDesigner::multi_dist_plot(grouping, "Site", measured, "Level", SIZE);
  EXPECT_EQ(f.fig_type, "Multi-Distribution Plot");
  // Four histograms, three curves and four rugs. The group with a single value has a histogram and
  // a rug but no curve, which is why the middle block is one shorter.
  ASSERT_EQ(f.figure["data"].size(), 4u + 3u + 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(trace(f, i)["type"], "histogram");
    EXPECT_EQ(trace(f, i)["histnorm"], "probability density");
    EXPECT_EQ(trace(f, i)["name"], "Site: " + std::to_string(i + 1));
    EXPECT_EQ(trace(f, i)["marker"]["color"], PALETTE[i]);
    // Offset 7 skips the four histograms and three curves. The rugs go on a second y axis, apart
    // from the densities, and stay out of the legend because their group is already named there.
    EXPECT_EQ(trace(f, 7 + i)["yaxis"], "y2");
    EXPECT_EQ(trace(f, 7 + i)["showlegend"], false);
  }
  // The bin test in test_computed_numbers.cpp expects this same size from the reference groups
  // alone, so the value 3.0 added above must leave it unchanged.
  EXPECT_NEAR(trace(f, 0)["xbins"]["size"].get<double>(), ref["bin_size"].get<double>(), 1e-12);
  EXPECT_GT(trace(f, 0)["xbins"]["size"].get<double>(), 0);
  expect_close(numbers(trace(f, 4)["y"]), numbers(ref["kde"]["1"]["density"]), 1e-10);
  // The last curve belongs to group 3; the next trace is already the first rug. Together with the
  // total above, this shows that no curve was made for group 4.
  EXPECT_EQ(trace(f, 6)["name"], "Site: 3");
  // The rug traces refer to "y2", and the layout has to define that axis under the key yaxis2.
  EXPECT_TRUE(layout(f).contains("yaxis2"));
  EXPECT_EQ(layout(f)["yaxis"]["title"]["text"], "Density");
  EXPECT_EQ(layout(f)["xaxis"]["title"]["text"], "Value");
  EXPECT_EQ(layout(f)["legend"]["title"]["text"], "Groups");
}

// Two ways of having no number to draw: a text column, and a numeric column in which everything is
// missing.
TEST(DistributionFigures, RejectAMeasuredColumnWithoutNumbers) {
  Column words(ValueKind::Text);
  words.append_text("x");
  EXPECT_THROW(PLotDesigner::multi_violin(ints({1}), "G", words, "M", SIZE), std::invalid_argument);
  EXPECT_THROW(PLotDesigner::multi_dist_plot(ints({1, 2}), "G", Column::from_doubles({NAN, NAN}), "M", SIZE),
               std::invalid_argument);
}

// The reference holds rows in which x or y is missing. Such a row must be left out as a pair, or
// the points, the fitted line and the band would rest on different data.
TEST(ScatterPlotWithLine, DropsIncompleteRowsFromPointsLineAndBand) {
  const auto& ref = reference()["trend"];
  const auto f = PLotDesigner::scatter_plot_with_line(float_column(ref["x"]), "Hours", float_column(ref["y"]),
                                                      "Score", SIZE);
  EXPECT_EQ(f.fig_type, "ScatterPlot + Trendline");
  EXPECT_EQ(names_of(f), (std::vector<std::string>{"Data points", "Trend line", "Confidence interval"}));
  // Two rows of the reference sample are incomplete, and the points must be short by exactly those
  // two.
  EXPECT_EQ(trace(f, 0)["x"].size(), ref["x"].size() - 2);
  EXPECT_EQ(trace(f, 0)["marker"]["color"], PALETTE[0]);
  expect_close(numbers(trace(f, 1)["x"]), numbers(ref["grid"]), 1e-13);
  expect_close(numbers(trace(f, 1)["y"]), numbers(ref["fit"]), 1e-10);
  EXPECT_EQ(trace(f, 1)["line"]["color"], "rgba(255, 0, 0, 1)");

  const Figure& band = trace(f, 2);
  const auto bx = numbers(band["x"]), by = numbers(band["y"]);
  // The iterators below step 100 places in from either end, so the length has to be certain before
  // they are used.
  ASSERT_EQ(bx.size(), 200u);
  // The outline ends at the x where it began, so the filled shape closes along a vertical edge.
  EXPECT_EQ(bx[199], bx[0]);
  expect_close(std::vector<double>(by.begin(), by.begin() + 100), numbers(ref["upper"]), 1e-10);
  // The band is one closed outline: the upper limit from left to right in the first 100 points,
  // then the lower limit from right to left. Reading the second half backwards puts it in the
  // order of the reference.
  expect_close(std::vector<double>(by.rbegin(), by.rbegin() + 100), numbers(ref["lower"]), 1e-10);
  EXPECT_EQ(band["fill"], "toself");
  EXPECT_EQ(band["fillcolor"], "rgba(255, 0, 0, 0.2)");
  EXPECT_EQ(band["line"]["color"], "rgba(255,255,255,0)");
  EXPECT_EQ(layout(f)["title"]["text"], "Scatter Plot of Hours vs. Score");
}

// Both columns have two numbers, but only the first row is complete. The count that matters is the
// one after pairing, here a single pair, too few for a line.
TEST(ScatterPlotWithLine, RejectsTooFewPairs) {
  EXPECT_THROW(PLotDesigner::scatter_plot_with_line(Column::from_doubles({1, 2, NAN}), "X",
                                                     Column::from_doubles({1, NAN, 3}), "Y", SIZE),
               std::invalid_argument);
}
