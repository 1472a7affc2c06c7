// Figures of large tables: box plots as their summary, scatter plots thinned with a note,
// histograms as counts per bin; small tables keep every value.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include <fmt/format.h>

#include "plots/categories.h"
#include "plots/large_figures.h"
#include "plots/linear_trend.h"
#include "plots/outlier_bins.h"
#include "plots/plot_designer.h"
#include "plots/quantile.h"

using namespace morvane;

namespace {

// Passed to the builders; no expectation below depends on it.
const FigureSize SIZE{900, 600};

// The seed and length fix the values within a run, so tests call this twice with the same
// arguments to get the same sample again. The long right tail of the distribution supplies
// outliers.
std::vector<double> skewed(unsigned seed, size_t n) {
  std::mt19937 generator(seed);
  std::lognormal_distribution<double> lognormal(0, 0.8);
  std::vector<double> values(n);
  // Rounds to steps of 0.02: 1.234 becomes 61.7, then 62, then 1.24.
  for (double& v : values) v = std::round(lognormal(generator) * 50) / 50;  // many ties
  return values;
}

// A null in the array makes the conversion throw, so using this also checks that no missing value
// got into the figure.
std::vector<double> numbers(const Figure& array) { return array.get<std::vector<double>>(); }

// The summary by sorting, as the renderer's box statistics define it.
void expect_summary_of_sorted(const BoxSummary& s, std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const double q1 = quantile_sorted(values, 0.25), q3 = quantile_sorted(values, 0.75);
  EXPECT_DOUBLE_EQ(s.q1, q1);
  EXPECT_DOUBLE_EQ(s.median, quantile_sorted(values, 0.5));
  EXPECT_DOUBLE_EQ(s.q3, q3);
  const double low = q1 - 1.5 * (q3 - q1), high = q3 + 1.5 * (q3 - q1);
  std::vector<double> inside, outside;
  // A value exactly on a fence counts as inside. Since the values are sorted, both lists stay
  // ascending, and the summary's outliers are compared in that order.
  for (double v : values) (v < low || v > high ? outside : inside).push_back(v);
  // With few values an interpolated quartile can lie beyond the last value inside the fence. The
  // whisker then ends at the quartile, so that it never ends inside the box.
  EXPECT_DOUBLE_EQ(s.lower_fence, std::min(inside.front(), q1));
  EXPECT_DOUBLE_EQ(s.upper_fence, std::max(inside.back(), q3));
  EXPECT_EQ(s.outliers, outside);
  EXPECT_EQ(s.count, values.size());
}

TEST(BoxSummary, QuartilesFencesAndOutliersAsFromTheSortedValues) {
  // 1..9 and 100: Q1 3.25, median 5.5, Q3 7.75; fences -3.5 and 14.5.
  const BoxSummary s = box_summary({100, 9, 8, 7, 6, 5, 4, 3, 2, 1, NAN});
  EXPECT_DOUBLE_EQ(s.q1, 3.25);
  EXPECT_DOUBLE_EQ(s.median, 5.5);
  EXPECT_DOUBLE_EQ(s.q3, 7.75);
  // The summary reports where the whiskers end, the outermost values inside the fences, not the
  // computed fences -3.5 and 14.5.
  EXPECT_DOUBLE_EQ(s.lower_fence, 1);
  EXPECT_DOUBLE_EQ(s.upper_fence, 9);
  EXPECT_EQ(s.outliers, std::vector<double>{100});
  // The mean includes the outlier: 145 / 10. That it equals the upper fence is a coincidence of
  // these numbers.
  EXPECT_DOUBLE_EQ(s.mean, 14.5);

  const BoxSummary one = box_summary({4});
  EXPECT_DOUBLE_EQ(one.q1, 4);
  EXPECT_DOUBLE_EQ(one.upper_fence, 4);
  // A single value has a spread of 0, not NaN.
  EXPECT_DOUBLE_EQ(one.sd, 0);
  EXPECT_THROW(box_summary({NAN}), std::invalid_argument);

  // n serves as both seed and length, and the second call repeats the sample. Tiny samples test
  // the interpolation between few values, the large ones ties and many outliers.
  for (const size_t n : {2u, 7u, 1000u, 12345u}) expect_summary_of_sorted(box_summary(skewed(n, n)), skewed(n, n));
}

TEST(LargeFigures, BoxPlotsHoldTheirValuesUpToTheLimitAndTheirSummaryBeyond) {
  // The limit itself still counts as small. One row more changes the form of the figure, so both
  // sides of the boundary are tried.
  for (const size_t n : {kFullDataLimit, kFullDataLimit + 1}) {
    const std::vector<double> values = skewed(9, n);
    std::vector<int64_t> groups(n);
    for (size_t i = 0; i < n; ++i) groups[i] = static_cast<int64_t>(i % 2);
    std::vector<double> group0, group1;
    for (size_t i = 0; i < n; ++i) (i % 2 ? group1 : group0).push_back(values[i]);

    // Each group has only about half of the rows. Since the summary is expected at one row over
    // the limit, the limit applies to the whole table and not to a single group.
    const auto f = PLotDesigner::multi_boxplot(Column::from_ints(groups), "g", Column::from_doubles(values), "v", SIZE);
    const Figure& data = f.figure["data"];
    if (n <= kFullDataLimit) {
      ASSERT_EQ(data.size(), 2u);
      EXPECT_EQ(numbers(data[0]["y"]), group0);
      EXPECT_EQ(data[0]["boxpoints"], "outliers");
      EXPECT_FALSE(f.figure["layout"].contains("annotations"));
      continue;
    }
    // Per group: the box from its summary, then its outliers as markers in its colour.
    ASSERT_EQ(data.size(), 4u);
    // Traces come in pairs, so group k has its box at 2k and its outliers at 2k + 1.
    for (size_t k = 0; k < 2; ++k) {
      const BoxSummary s = box_summary(k ? group1 : group0);
      const Figure& box = data[2 * k];
      const Figure& outliers = data[2 * k + 1];
      EXPECT_EQ(box["type"], "box");
      // The raw values must be gone: the box is drawn from the quartiles and fences given below,
      // and keeping y would bring back the size the summary is meant to save.
      EXPECT_FALSE(box.contains("y"));
      EXPECT_EQ(box["x"], Figure::array({"g: " + std::to_string(k)}));
      EXPECT_EQ(numbers(box["q1"]), std::vector<double>{s.q1});
      EXPECT_EQ(numbers(box["median"]), std::vector<double>{s.median});
      EXPECT_EQ(numbers(box["q3"]), std::vector<double>{s.q3});
      EXPECT_EQ(numbers(box["lowerfence"]), std::vector<double>{s.lower_fence});
      EXPECT_EQ(numbers(box["upperfence"]), std::vector<double>{s.upper_fence});
      EXPECT_EQ(outliers["type"], "scatter");
      // The box already stands for the group in the legend, so its outliers must not add a second
      // entry.
      EXPECT_EQ(outliers["showlegend"], false);
      EXPECT_EQ(outliers["marker"]["color"], box["marker"]["color"]);
      // Full equality works because each group has fewer outliers than kShownOutliers; a sample
      // with more would have its markers thinned.
      EXPECT_EQ(numbers(outliers["y"]), s.outliers);
      EXPECT_EQ(outliers["x"].size(), s.outliers.size());
    }
    // The category axis is unchanged.
    EXPECT_EQ(f.figure["layout"]["xaxis"]["categoryarray"], (Figure{"g: 0", "g: 1"}));
  }
  const auto single = PLotDesigner::desc_boxplot(Column::from_doubles(skewed(4, 20000)), "v", SIZE);
  EXPECT_EQ(single.figure["data"][0]["type"], "box");
  EXPECT_TRUE(single.figure["data"][0].contains("q1"));
}

TEST(LargeFigures, OutlierMarkersAreBoundedAndKeepTheExtremes) {
  BoxSummary s;
  s.q1 = s.median = s.q3 = s.lower_fence = s.upper_fence = 0;
  // The outliers are 1, 2, 3 and so on, three times as many as are shown, so the first and last
  // shown values tell directly whether the extremes were kept.
  for (size_t i = 0; i < 3 * kShownOutliers; ++i) s.outliers.push_back(static_cast<double>(i) + 1);
  const auto traces = summary_box_traces("g", "g", s, "red");
  const std::vector<double> shown = numbers(traces[1]["y"]);
  EXPECT_EQ(shown.size(), kShownOutliers);
  EXPECT_EQ(shown.front(), 1);
  EXPECT_EQ(shown.back(), static_cast<double>(3 * kShownOutliers));
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  Figure figure = {{"layout", Figure::object()}};
  BoxSummary few;
  few.outliers = {1, 2};
  note_thinned_outliers(figure, {s, few});
  // The numbers are summed over the boxes: 1,000 of 3,000 from the first and 2 of 2 from the
  // second. A box that was not thinned still counts on both sides.
  EXPECT_EQ(figure["layout"]["annotations"][0]["text"], "showing 1,002 of 3,002 outliers");
  Figure untouched = {{"layout", Figure::object()}};
  // When nothing was thinned there is no note, and the layout is left without the annotations key.
  note_thinned_outliers(untouched, {few});
  EXPECT_FALSE(untouched["layout"].contains("annotations"));
}

// Thinning concerns the points that are drawn, not the data behind the line. The sample is well
// over the limit and has two planted extremes that must survive.
TEST(LargeFigures, ScatterPlotsThinTheirPointsWithANoteButFitTheLineOnAll) {
  std::mt19937 generator(11);
  std::normal_distribution<double> normal(0, 1);
  const size_t n = 25000;
  std::vector<double> x(n), y(n);
  for (size_t i = 0; i < n; ++i) {
    x[i] = normal(generator);
    y[i] = 0.5 * x[i] + normal(generator);
  }
  x[17] = 40;    // extremes far from any stride position
  y[12345] = -30;
  const auto f = PLotDesigner::scatter_plot_with_line(Column::from_doubles(x), "x", Column::from_doubles(y), "y", SIZE);
  const Figure& points = f.figure["data"][0];
  const std::vector<double> px = numbers(points["x"]), py = numbers(points["y"]);
  // The stride leaves room for the four extremes, which it may have hit already.
  EXPECT_LE(px.size(), kShownPoints);
  EXPECT_GE(px.size(), kShownPoints - 4);
  EXPECT_EQ(py.size(), px.size());
  EXPECT_NE(std::find(px.begin(), px.end(), 40.0), px.end());
  EXPECT_NE(std::find(py.begin(), py.end(), -30.0), py.end());
  EXPECT_NE(std::find(px.begin(), px.end(), *std::min_element(x.begin(), x.end())), px.end());
  // Every shown point is a pair of the table.
  for (size_t k = 0; k < px.size(); k += 997) {
    bool found = false;
    // x and y must match in the same row. Thinning the two columns separately would give points
    // that are not in the table, and this would catch it.
    for (size_t i = 0; i < n && !found; ++i) found = x[i] == px[k] && y[i] == py[k];
    EXPECT_TRUE(found) << k;
  }
  const Figure& annotations = f.figure["layout"]["annotations"];
  ASSERT_EQ(annotations.size(), 1u);
  // Builds the thousands separator by hand. For 9998 points, 998 + 1000 gives "1998", and dropping
  // its first digit leaves "998"; the added 1000 keeps leading zeros, as in "005".
  EXPECT_EQ(annotations[0]["text"], "showing " + std::to_string(px.size() / 1000) + "," +
                                        std::to_string(px.size() % 1000 + 1000).substr(1) + " of 25,000 points");
  // Exact equality with a fit on all pairs; a line fitted to the thinned points would differ.
  EXPECT_EQ(numbers(f.figure["data"][1]["y"]), linear_trend(x, y).fit);

  // Cuts both columns to the limit, where the points must come through complete and in their
  // original order.
  x.resize(kFullDataLimit);
  y.resize(kFullDataLimit);
  const auto small = PLotDesigner::scatter_plot_with_line(Column::from_doubles(x), "x", Column::from_doubles(y), "y", SIZE);
  EXPECT_EQ(numbers(small.figure["data"][0]["x"]), x);
  EXPECT_FALSE(small.figure["layout"].contains("annotations"));
  EXPECT_EQ(thinned_note(1234567, 12345678), "showing 1,234,567 of 12,345,678 points");
}

// Beyond the limit a histogram carries one centre and one count per bin instead of the values. The
// checks show that those counts still describe the same values and fit the declared bins.
TEST(LargeFigures, HistogramsOfManyValuesHoldCountsPerBin) {
  const std::vector<double> values = skewed(5, 2 * kFullDataLimit);
  const auto f = PLotDesigner::desc_histogram(Column::from_doubles(values), "v", SIZE);
  const auto small = PLotDesigner::desc_histogram(Column::from_doubles(skewed(5, 500)), "v", SIZE);
  EXPECT_FALSE(small.figure["data"][0].contains("histfunc"));
  // The small histogram holds the single values, but just those inside the fences.
  EXPECT_EQ(small.figure["data"][0]["x"].size(), split_outliers(skewed(5, 500)).normal.size());

  const Figure& normal = f.figure["data"][0];
  EXPECT_EQ(normal["type"], "histogram");
  // The renderer adds up y in each bin. With one centre per bin and its count as y, the bar gets
  // the height that counting the values would give.
  EXPECT_EQ(normal["histfunc"], "sum");
  const std::vector<double> centres = numbers(normal["x"]), counts = numbers(normal["y"]);
  const double start = normal["xbins"]["start"], size = normal["xbins"]["size"];
  // Each centre sits in the middle of a bin; together they count every value inside the fences.
  double total = 0;
  for (size_t i = 0; i < centres.size(); ++i) {
    // Solves centre = start + (k + 0.5) * size for k, which must be whole. With start 0 and size
    // 1, a centre of 2.5 gives k = 2.
    const double k = (centres[i] - start) / size - 0.5;
    EXPECT_NEAR(k, std::round(k), 1e-9);
    total += counts[i];
  }
  EXPECT_EQ(total, static_cast<double>(split_outliers(values).normal.size()));

  // Against counting by brute force, with values on the edges and outside.
  const BinnedCounts b = binned_counts({0, 0.5, 1, 1.5, 2, 2.5, 3, -1, 3.5, NAN}, 0, 3, 1);
  EXPECT_EQ(b.centres, (std::vector<double>{0.5, 1.5, 2.5}));
  // A value on an inner edge goes to the bin on its right, so 1 joins 1.5 and 2 joins 2.5. The
  // last bin also takes its right edge 3, which makes three. -1, 3.5 and NaN are not counted.
  EXPECT_EQ(b.counts, (std::vector<double>{2, 2, 3}));
}

TEST(LargeFigures, CategoryFiguresOfManyCategoriesShowTheMostFrequent) {
  // Identifiers, a few of them repeated: more categories than are shown.
  const auto identifiers = [](size_t n) {
    std::vector<std::string> texts;
    // 7919 is prime, so for these lengths the remainders run through each number below n once, in
    // mixed order. The padding to six digits makes text order the same as number order.
    for (size_t i = 0; i < n; ++i) texts.push_back(fmt::format("id{:06d}", (i * 7919) % n));
    // Adds ten more copies of each of the last three identifiers, which then occur 11 times
    // against once for the others.
    for (size_t i = 0; i < 30; ++i) texts.push_back(fmt::format("id{:06d}", n - 1 - i % 3));  // three frequent ones
    return texts;
  };
  const Column many = Column::from_texts(identifiers(2 * kFullDataLimit));
  const auto f = PLotDesigner::category_bar_plot(many, "id", SIZE);
  const std::vector<std::string> x = f.figure["data"][0]["x"].get<std::vector<std::string>>();
  ASSERT_EQ(x.size(), kShownCategories);
  // Frequency decides which categories are shown, not how they are arranged: the bars stay in
  // ascending order.
  EXPECT_TRUE(std::is_sorted(x.begin(), x.end()));
  // The three frequent ones, then the smallest of the once-seen ones.
  const std::vector<CategoryCount> all = count_categories(many);
  std::vector<CategoryCount> expected = all;
  // A stable sort leaves equal counts in their earlier order. After the three frequent identifiers
  // come the first 37 of the rest, and a plain sort could pick others among the ties.
  std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.count > b.count; });
  expected.resize(kShownCategories);
  std::vector<std::string> expected_texts;
  for (const auto& c : expected) expected_texts.push_back(c.text);
  // Back to the order of the axis, since the selection above left the frequent ones in front.
  std::sort(expected_texts.begin(), expected_texts.end());
  EXPECT_EQ(x, expected_texts);
  // The last identifier in text order. Simply taking the first 40 categories would miss it, so it
  // shows that the counts were used.
  EXPECT_NE(std::find(x.begin(), x.end(), fmt::format("id{:06d}", 2 * kFullDataLimit - 1)), x.end());
  EXPECT_EQ(f.figure["layout"]["annotations"][0]["text"], "showing 40 of 20,000 categories");
  EXPECT_EQ(f.figure["layout"]["xaxis"]["categoryarray"].size(), kShownCategories);

  const auto pie = PLotDesigner::category_pie_plot(many, "id", SIZE);
  EXPECT_EQ(pie.figure["data"][0]["labels"].size(), kShownCategories);

  // A small table with many categories shows its most frequent ones too; up to the limit
  // every category has its bar and no note.
  const Column some = Column::from_texts(identifiers(141));
  const auto cut = PLotDesigner::category_bar_plot(some, "id", SIZE);
  EXPECT_EQ(cut.figure["data"][0]["x"].size(), kShownCategories);
  EXPECT_EQ(cut.figure["layout"]["annotations"][0]["text"], "showing 40 of 141 categories");
  // Ten categories, in a table of 40 rows because of the added copies.
  const Column few = Column::from_texts(identifiers(kShownCategories - 30));
  const auto small = PLotDesigner::category_bar_plot(few, "id", SIZE);
  EXPECT_EQ(small.figure["data"][0]["x"].size(), kShownCategories - 30);
  EXPECT_FALSE(small.figure["layout"].contains("annotations"));
}

}  // namespace
