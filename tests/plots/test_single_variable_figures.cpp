// The figures of one variable: histogram, area plot, box plot, time figures and the
// category bar and pie figures.

#include <gmock/gmock.h>

#include "plots/outlier_bins.h"
#include "plots/palette.h"
#include "plots/plot_designer.h"
#include "reference.h"

using namespace morvane;
using namespace morvane::test;
using ::testing::HasSubstr;

namespace {

// Given to each builder below; no expectation reads the width or height back.
const FigureSize SIZE{800, 600};

// Returns a reference into f, so the figure must stay alive while the result is used. at() throws
// when the index is past the last trace, which gtest reports as a failed test instead of reading
// out of bounds.
const Figure& trace(const TypedFigure& f, size_t i) { return f.figure["data"].at(i); }
const Figure& layout(const TypedFigure& f) { return f.figure["layout"]; }

// Builds a text column in which the literal "<missing>" stands for an absent cell, so a test can
// place a gap between ordinary values. Any other string, the empty one included, is stored as
// text.
Column texts(const std::vector<std::string>& values) {
  Column c(ValueKind::Text);
  for (const auto& v : values) v == "<missing>" ? c.append_missing() : c.append_text(v);
  return c;
}

// Gives "a" to "l", already in ascending order and each once. Twelve is two more than the ten
// colours that the bar and pie tests expect, so the last two categories show what happens once the
// colours run out.
std::vector<std::string> twelve_categories() {
  std::vector<std::string> values;
  for (char c = 'a'; c < 'a' + 12; ++c) values.push_back(std::string(1, c));
  return values;
}

}  // namespace

TEST(DescHistogram, WithoutOutliersDrawsOnlyTheNormalTrace) {
  const auto& ref = reference()["outliers"]["no_outliers"];
  const auto f = PLotDesigner::desc_histogram(float_column(ref["values"]), "Ratio", SIZE);
  EXPECT_EQ(f.fig_type, "Histogram");
  ASSERT_EQ(f.figure["data"].size(), 1u);
  EXPECT_EQ(trace(f, 0)["name"], "Values");
  EXPECT_EQ(trace(f, 0)["marker"]["color"], PALETTE[0]);
  const auto& edges = ref["normal_edges"];
  // The first and last edges must match the reference to within a few units in the last place,
  // while the bin width is allowed a small absolute error.
  EXPECT_DOUBLE_EQ(trace(f, 0)["xbins"]["start"].get<double>(), edges.front().get<double>());
  EXPECT_DOUBLE_EQ(trace(f, 0)["xbins"]["end"].get<double>(), edges.back().get<double>());
  EXPECT_NEAR(trace(f, 0)["xbins"]["size"].get<double>(), ref["bin_width"].get<double>(), 1e-13);
  EXPECT_EQ(layout(f)["title"]["text"], "Histogram of Ratio");  // none to show
  EXPECT_EQ(layout(f)["xaxis"]["title"]["text"], "Ratio");
  EXPECT_EQ(layout(f)["yaxis"]["title"]["text"], "Frequency");
  EXPECT_EQ(layout(f)["barmode"], "stack");
  EXPECT_EQ(layout(f)["showlegend"], false) << "one trace needs no key";
}

TEST(DescHistogram, AllEqualValuesGetBinsOfWidthOneHundredth) {
  // Three equal values span a range of zero, from which no positive bin width can be derived. The
  // width then falls back to 0.01 while start and end both stay at 7.5. The NaN counts as missing
  // and is dropped, so four inputs leave three points in the trace.
  const auto f = PLotDesigner::desc_histogram(Column::from_doubles({7.5, 7.5, 7.5, NAN}), "X", SIZE);
  ASSERT_EQ(f.figure["data"].size(), 1u);
  EXPECT_EQ(trace(f, 0)["xbins"], (Figure{{"start", 7.5}, {"end", 7.5}, {"size", 0.01}}));
  EXPECT_EQ(trace(f, 0)["x"].size(), 3u);
}

TEST(DescHistogram, OutliersOnBothSidesStackOverTheirOwnBins) {
  const auto& ref = reference()["outliers"]["both_sides"];
  const auto f = PLotDesigner::desc_histogram(float_column(ref["values"]), "Weight", SIZE);
  ASSERT_EQ(f.figure["data"].size(), 2u);
  EXPECT_EQ(layout(f)["title"]["text"], "Histogram of Weight with Outliers");
  const Figure& outliers = trace(f, 1);
  EXPECT_EQ(outliers["name"], "Outliers");
  EXPECT_EQ(trace(f, 0)["name"], "Values");
  EXPECT_EQ(layout(f)["showlegend"], true) << "the key tells the outliers from the rest";
  EXPECT_EQ(outliers["marker"]["color"], PALETTE[1]);
  // The values are divided between the two traces, so an outlier must not be drawn a second time
  // among the normal values.
  EXPECT_EQ(outliers["x"].size(), ref["outlier_count"].get<size_t>());
  EXPECT_EQ(trace(f, 0)["x"].size(), ref["normal_count"].get<size_t>());
  // With outliers on both sides their bins run from the lowest lower edge to the highest upper
  // edge, right across the normal range. Sharing the bin width of the normal trace is what lets
  // the stacked bars of the two traces have equal widths.
  EXPECT_NEAR(outliers["xbins"]["start"].get<double>(), ref["lower_edges"].front().get<double>(), 1e-12);
  EXPECT_NEAR(outliers["xbins"]["end"].get<double>(), ref["upper_edges"].back().get<double>(), 1e-12);
  EXPECT_EQ(outliers["xbins"]["size"], trace(f, 0)["xbins"]["size"]);
}

// With outliers above only, their bins start at the normal range, so an outlier closer to
// it than one bin width is still inside the bins.
TEST(DescHistogram, OutliersOnOneSideStayInsideTheirBins) {
  const auto& ref = reference()["outliers"]["upper_only"];
  const auto f = PLotDesigner::desc_histogram(float_column(ref["values"]), "Dose", SIZE);
  const Figure& bins = trace(f, 1)["xbins"];
  EXPECT_DOUBLE_EQ(bins["start"].get<double>(), ref["normal_edges"].back().get<double>());
  EXPECT_NEAR(bins["end"].get<double>(), ref["upper_edges"].back().get<double>(), 1e-12);
  // Both bounds are inclusive, so a value lying exactly on an edge still counts as inside.
  for (const auto& x : trace(f, 1)["x"]) {
    EXPECT_GE(x.get<double>(), bins["start"].get<double>());
    EXPECT_LE(x.get<double>(), bins["end"].get<double>());
  }
}

TEST(DescAreaPlot, CountsEachBinLikeNumpy) {
  // The samples cover outliers on two sides, on one side, none at all, and a range of zero width.
  // The names are keys of the reference and are printed on failure to tell which sample broke.
  for (const char* sample : {"both_sides", "upper_only", "no_outliers", "all_equal"}) {
    const auto& ref = reference()["outliers"][sample];
    const auto f = PLotDesigner::desc_area_plot(float_column(ref["values"]), "V", SIZE);
    EXPECT_EQ(f.fig_type, "Area Plot");
    // The reference decides whether a second trace is expected, and the same flag picks the
    // expected title below. The ASSERT after it guards trace(f, 1), and its failure ends the whole
    // test, not just this sample.
    const bool outliers = ref["outlier_count"].get<int>() > 0;
    ASSERT_EQ(f.figure["data"].size(), outliers ? 2u : 1u) << sample;
    // Midpoints are floating-point results and get a tolerance; the counts are compared exactly.
    expect_close(numbers(trace(f, 0)["x"]), numbers(ref["midpoints"]), 1e-12);
    EXPECT_EQ(trace(f, 0)["y"], ref["normal_counts"]) << sample;
    EXPECT_EQ(trace(f, 0)["fill"], "tozeroy");
    EXPECT_EQ(trace(f, 0)["line"]["color"], PALETTE[0]);
    if (outliers) {
      EXPECT_EQ(trace(f, 1)["name"], "Outliers");
      // Both areas are drawn over the same midpoints, so the two count lists line up bin by bin,
      // each with its own entry for every bin.
      EXPECT_EQ(trace(f, 1)["x"], trace(f, 0)["x"]);
      EXPECT_EQ(trace(f, 1)["y"], ref["outlier_counts"]) << sample;
      EXPECT_EQ(trace(f, 1)["line"]["color"], PALETTE[1]);
    }
    EXPECT_EQ(layout(f)["title"]["text"], outliers ? "Frequency of V with Outliers" : "Frequency of V") << sample;
  }
}

TEST(DescAreaPlot, AFarOutlierStillLandsInABoundedNumberOfBins) {
  std::vector<double> values;
  // Gives each of 0 to 9 four times, a compact body of values beside which 1e12 is clearly an
  // outlier. Bins as narrow as this body needs, continued up to 1e12, would number in the billions
  // or more.
  for (int i = 0; i < 40; ++i) values.push_back(i % 10);
  values.push_back(1e12);
  const auto f = PLotDesigner::desc_area_plot(Column::from_doubles(values), "V", SIZE);
  const Figure& outliers = trace(f, 1);
  // The bound is the per-side cap taken twice, plus 20 to leave room for the bins of the normal
  // range.
  EXPECT_LE(outliers["x"].size(), size_t{20 + 2 * MAX_OUTLIER_BINS_PER_SIDE});
  // Capping the bins must not lose the far value: summed over all bins, the outlier trace holds
  // exactly one count.
  int64_t counted = 0;
  for (const auto& c : outliers["y"]) counted += c.get<int64_t>();
  EXPECT_EQ(counted, 1);
}

TEST(DescBoxplot, DrawsThePresentValuesUnderTheVariableName) {
  const auto f = PLotDesigner::desc_boxplot(Column::from_doubles({3, NAN, 1, 2}), "Age", SIZE);
  EXPECT_EQ(f.fig_type, "Boxplot");
  EXPECT_EQ(trace(f, 0)["type"], "box");
  EXPECT_EQ(trace(f, 0)["name"], "Age");
  // The missing value is dropped and the others keep their input order 3, 1, 2; they are not
  // sorted for the box.
  EXPECT_EQ(trace(f, 0)["y"], (Figure{3.0, 1.0, 2.0}));
  EXPECT_EQ(layout(f)["title"]["text"], "Age Boxplot");
  EXPECT_EQ(layout(f)["yaxis"]["title"]["text"], "Values");
}

TEST(NumericFigures, RejectColumnsWithoutNumbersNamingTheVariable) {
  using Builder = TypedFigure (*)(const Column&, const std::string&, FigureSize);
  // The three builders share one signature, so a function pointer runs the same checks on each of
  // them.
  for (Builder build : {&PLotDesigner::desc_histogram, &PLotDesigner::desc_area_plot, &PLotDesigner::desc_boxplot}) {
    try {
      build(texts({"a", "b"}), "City", SIZE);
      // Reached only if the builder did not throw. The try block is used because the message has
      // to be inspected as well; an exception of another type passes the catch and fails the test.
      ADD_FAILURE() << "a text column was drawn";
    } catch (const std::invalid_argument& e) {
      EXPECT_THAT(e.what(), HasSubstr("City"));
    }
    // A numeric column is refused too when nothing is left after its missing values are dropped.
    EXPECT_THROW(build(Column::from_doubles({NAN, NAN}), "Empty", SIZE), std::invalid_argument);
  }
}

TEST(TimeFigures, OneMinuteStepsCountPerHourWithTheEarliestValue) {
  const auto& ref = reference()["time"]["minutes"];
  const Column times = datetime_column(ref["values"]);
  const auto hist = PLotDesigner::time_hist_plot(times, "Stamp", SIZE);
  const auto area = PLotDesigner::time_area_plot(times, "Stamp", SIZE);
  EXPECT_EQ(hist.fig_type, "Time-Histogram");
  EXPECT_EQ(area.fig_type, "Time-Area Plot");
  EXPECT_EQ(layout(hist)["title"]["text"], "Histogram of Stamp per hour");
  EXPECT_EQ(layout(area)["title"]["text"], "Frequency of Stamp per hour");
  // Bar and area figures must agree on the intervals and counts, so one loop compares both with
  // the same reference. A lone trace carries no name.
  for (const auto* f : {&hist, &area}) {
    EXPECT_EQ(trace(*f, 0)["x"], ref["midpoints"]);
    EXPECT_EQ(trace(*f, 0)["y"], ref["counts"]);
    EXPECT_FALSE(trace(*f, 0).contains("name"));
    EXPECT_EQ(layout(*f)["xaxis"]["title"]["text"], "Stamp");
    EXPECT_EQ(layout(*f)["yaxis"]["title"]["text"], "Frequency");
  }
  EXPECT_EQ(trace(hist, 0)["type"], "bar");
  EXPECT_EQ(trace(hist, 0)["marker"]["color"], PALETTE[0]);
  EXPECT_EQ(trace(area, 0)["fill"], "tozeroy");
  EXPECT_EQ(trace(area, 0)["line"]["color"], PALETTE[0]);
}

TEST(TimeFigures, TitlesNameTheIntervalInWords) {
  // The first element is written as std::pair so that the element type of the list can be deduced;
  // the others convert to it. A year is the widest interval expected here: the sample of centuries
  // is also counted per year.
  for (const auto& [sample, interval] :
       {std::pair{"daily", "per day"}, {"months", "per month"}, {"years", "per year"}, {"centuries", "per year"}}) {
    const Column times = datetime_column(reference()["time"][sample]["values"]);
    EXPECT_EQ(layout(PLotDesigner::time_hist_plot(times, "T", SIZE))["title"]["text"],
              std::string("Histogram of T ") + interval);
    EXPECT_EQ(layout(PLotDesigner::time_area_plot(times, "T", SIZE))["title"]["text"],
              std::string("Frequency of T ") + interval);
  }
}

TEST(TimeFigures, ARegularMonthlySeriesGetsYearlyBars) {
  // 574 monthly dates have no spread of gaps; they once got about 420,000 hourly bars.
  const auto& ref = reference()["time"]["monthly"];
  // 574 months are a little under 48 years, so yearly intervals come to about 48 bars.
  const Column times = datetime_column(ref["values"]);
  for (const auto& f :
       {PLotDesigner::time_hist_plot(times, "Month", SIZE), PLotDesigner::time_area_plot(times, "Month", SIZE)}) {
    EXPECT_EQ(trace(f, 0)["y"], ref["counts"]);
    EXPECT_EQ(trace(f, 0)["x"], ref["midpoints"]);
  }
}

TEST(TimeFigures, ASingleDateTimeGetsOneIntervalThatHoldsIt) {
  Column one(ValueKind::DateTime);
  // A single value has neither a gap to a neighbour nor a span from which to choose an interval.
  // The figure then falls back to hours and draws one bar with a count of 1.
  one.append(DateTime{1'700'000'000'000'000});
  const auto f = PLotDesigner::time_hist_plot(one, "T", SIZE);
  EXPECT_EQ(layout(f)["title"]["text"], "Histogram of T per hour");
  EXPECT_EQ(trace(f, 0)["y"], Figure::array({1}));
}

TEST(TimeFigures, RejectValuesThatAreNoDates) {
  // Plain numbers are refused just like texts; they are not taken for timestamps.
  EXPECT_THROW(PLotDesigner::time_hist_plot(Column::from_doubles({1, 2, 3}), "T", SIZE), std::invalid_argument);
  EXPECT_THROW(PLotDesigner::time_area_plot(texts({"x", "y"}), "T", SIZE), std::invalid_argument);
}

TEST(CategoryBarPlot, OrdersCountsAndColoursTheCategories) {
  std::vector<std::string> values = twelve_categories();
  // Adds a second "b", a second "l" and a gap. The 15 cells give 12 categories: the repeats raise
  // the counts at positions 1 and 11 to 2, and the missing cell forms no bar.
  values.insert(values.end(), {"b", "<missing>", "l"});
  const auto f = PLotDesigner::category_bar_plot(texts(values), "Letter", SIZE);
  EXPECT_EQ(f.fig_type, "Bar Plot");
  const Figure& bars = trace(f, 0);
  ASSERT_EQ(bars["x"].size(), 12u);
  EXPECT_EQ(bars["y"][1], 2);
  EXPECT_EQ(bars["y"][11], 2);
  // The colours start again after ten: position 10 takes colour 10 % 10 = 0 and position 11 takes
  // colour 1.
  EXPECT_EQ(bars["marker"]["color"][10], PALETTE[0]);
  EXPECT_EQ(bars["marker"]["color"][11], PALETTE[1]);
  const Figure& x = layout(f)["xaxis"];
  EXPECT_EQ(x["type"], "category");
  EXPECT_EQ(x["categoryorder"], "array");
  // The explicit order and tick lists repeat the bar labels, so the axis keeps the order of the
  // bars and has a tick for each one.
  for (const char* key : {"categoryarray", "tickvals", "ticktext"}) EXPECT_EQ(x[key], bars["x"]) << key;
  EXPECT_EQ(layout(f)["title"]["text"], "Bar Plot of Letter");
  EXPECT_EQ(layout(f)["showlegend"], false);
}

TEST(CategoryFigures, OrderByValueOrByTextForm) {
  Column ints(ValueKind::Integer);
  for (int64_t v : {10, 9, 2, 10}) ints.append(Value(v));
  Column floats = Column::from_doubles({2.0, 0.25, NAN, 2.0});
  Column flags(ValueKind::Boolean);
  for (bool b : {true, false, true}) flags.append(Value(b));
  // Numbers sort by value, so 2 and 9 come before 10, while the texts sort character by character
  // and "10" comes before "9". Repeated values collapse into one category and the NaN in floats
  // gives none. Bars and slices must agree on labels and order.
  const std::vector<std::pair<Column, Figure>> cases = {
      {ints, {"2", "9", "10"}},
      {floats, {"0.25", "2"}},  // whole numbers without ".0"
      {flags, {"False", "True"}},
      {texts({"9", "10", "a", "9"}), {"10", "9", "a"}},
  };
  for (const auto& [column, expected] : cases) {
    EXPECT_EQ(trace(PLotDesigner::category_bar_plot(column, "C", SIZE), 0)["x"], expected);
    EXPECT_EQ(trace(PLotDesigner::category_pie_plot(column, "C", SIZE), 0)["labels"], expected);
  }
}

TEST(CategoryPiePlot, ColoursOnlyTheFirstTenSlices) {
  const auto f = PLotDesigner::category_pie_plot(texts(twelve_categories()), "Letter", SIZE);
  EXPECT_EQ(f.fig_type, "Pie Chart");
  const Figure& pie = trace(f, 0);
  EXPECT_EQ(pie["type"], "pie");
  EXPECT_EQ(pie["labels"].size(), 12u);
  EXPECT_EQ(pie["values"][0], 1);
  // Unlike the bars, the slices do not reuse colours: twelve labels come with ten colours, and the
  // last two slices get none from the figure.
  EXPECT_EQ(pie["marker"]["colors"].size(), 10u);
  EXPECT_EQ(pie["textinfo"], "label");
  EXPECT_EQ(pie["textposition"], "inside");
  // Labels that would need a size below 12 to fit their slice are hidden, so the legend is what
  // still names those slices.
  EXPECT_EQ(layout(f)["uniformtext"], (Figure{{"minsize", 12}, {"mode", "hide"}}));
  EXPECT_EQ(layout(f)["title"]["text"], "Pie Chart - Letter");
  EXPECT_EQ(layout(f)["showlegend"], true);
  // A pie has no axes, so the layout must leave both axis entries out.
  EXPECT_FALSE(layout(f).contains("xaxis"));
  EXPECT_FALSE(layout(f).contains("yaxis"));
}
