// Figures of large tables carry box summaries and binned counts instead of the values: the
// renderer must draw them as it draws the values themselves.

#include <random>

#include "plots/render/box_statistics.h"
#include "plots/render/histogram_bins.h"
#include "render_test_support.h"

namespace morvane::render::testing {
namespace {

// Pixels that differ between two images of one size.
int differing_pixels(const QImage& a, const QImage& b) {
  // A size mismatch is recorded but does not stop the count, because ASSERT macros need a function
  // returning void. The loops therefore run to the smaller extents, which keeps pixel() inside
  // both images.
  EXPECT_EQ(a.size(), b.size());
  int count = 0;
  for (int y = 0; y < std::min(a.height(), b.height()); ++y)
    for (int x = 0; x < std::min(a.width(), b.width()); ++x) count += a.pixel(x, y) != b.pixel(x, y);
  return count;
}

// The lognormal's long right tail gives the boxes outliers to draw. Rounding to hundredths, as
// 1.2345 to 1.23, makes values repeat.
std::vector<double> skewed_sample(unsigned seed, size_t n) {
  std::mt19937 generator(seed);
  std::lognormal_distribution<double> lognormal(0, 0.7);
  std::vector<double> values(n);
  for (double& v : values) v = std::round(lognormal(generator) * 100) / 100;  // ties on purpose
  return values;
}

// The box of the values and its outliers as a summary trace plus a marker trace, as the
// figure builders write them for large groups.
Figure summary_traces(const std::string& name, const std::vector<double>& values, const std::string& colour) {
  BoxStatistics s;
  EXPECT_TRUE(box_statistics(values, s));
  // Each statistic is an array with one element, as the trace describes a single box. The box
  // trace turns its own points off and the scatter trace supplies them, repeating the name as x
  // once per outlier so that the markers sit on the box's category. Hiding the second trace from
  // the legend leaves one entry per group, as with raw values.
  return Figure::array(
      {{{"type", "box"}, {"name", name}, {"orientation", "v"}, {"x", {name}}, {"q1", {s.q1}},
        {"median", {s.median}}, {"q3", {s.q3}}, {"lowerfence", {s.lower_whisker}},
        {"upperfence", {s.upper_whisker}}, {"mean", {s.mean}}, {"sd", {s.sd}}, {"boxpoints", false},
        {"marker", {{"color", colour}}}},
       {{"type", "scatter"}, {"name", name}, {"mode", "markers"}, {"x", Figure::array_t(s.outliers.size(), name)},
        {"y", s.outliers}, {"showlegend", false}, {"marker", {{"color", colour}}}}});
}

class SummaryTraces : public RenderTest {};

TEST_F(SummaryTraces, BoxSummariesDrawTheBoxesOfTheirValues) {
  const auto a = skewed_sample(1, 3000), b = skewed_sample(2, 2000);
  Figure raw = Figure::array();
  Figure summary = Figure::array();
  for (const auto& [name, values, colour] :
       {std::tuple{"a", a, "rgb(31, 119, 180)"}, std::tuple{"b", b, "rgb(255, 127, 14)"}}) {
    raw.push_back({{"type", "box"}, {"name", name}, {"y", values}, {"boxpoints", "outliers"},
                   {"marker", {{"color", colour}}}});
    for (auto& trace : summary_traces(name, values, colour)) summary.push_back(trace);
  }
  const QImage from_values = render_image(plain_figure(raw));
  const QImage from_summary = render_image(plain_figure(summary));
  // Guards the comparison below: two blank images would not differ at all and would pass it. The
  // limit there is half a percent of the pixels, so a 700 x 500 image could differ in fewer than
  // 1750.
  ASSERT_FALSE(all_one_color(from_summary));
  // Same boxes, whiskers and outlier markers; only anti-aliasing of overlapping markers may differ.
  EXPECT_LT(differing_pixels(from_values, from_summary), from_values.width() * from_values.height() / 200);
}

TEST_F(SummaryTraces, ASummaryWithoutFencesOrWithAHorizontalOrientationStillDraws) {
  Figure bare = Figure::array({{{"type", "box"}, {"x", {"g"}}, {"orientation", "v"}, {"q1", {1}}, {"median", {2}},
                                {"q3", {4}}}});
  EXPECT_FALSE(all_one_color(render_image(plain_figure(bare))));
  // A text stands where the first quartile should be a number. Only the absence of an exception is
  // required here, not what the image shows.
  Figure broken = Figure::array({{{"type", "box"}, {"x", {"g"}}, {"q1", {"x"}}, {"median", {2}}, {"q3", {4}}}});
  EXPECT_NO_THROW(render_image(plain_figure(broken)));
}

TEST_F(SummaryTraces, SummedCountsAtBinCentresDrawTheHistogramOfTheValues) {
  const auto values = skewed_sample(3, 5000);
  const double start = 0.1, end = 4.1, size = 0.2;
  // The range 0.1 to 4.1 holds 20 bins of width 0.2. The same three numbers go into xbins below,
  // so both traces use the bins counted here.
  const BinSpec bins = choose_bins(values, std::nullopt, start, end, size);
  const std::vector<double> counts = bin_counts(values, bins);
  std::vector<double> centres, nonzero;
  for (size_t i = 0; i < counts.size(); ++i)
    if (counts[i] > 0) {
      // The centre lies half a bin from either edge, so rounding cannot move the count into a
      // neighbouring bin: the bin starting at 0.1 is represented by 0.2. Empty bins are left out,
      // as they add nothing to a sum.
      centres.push_back(bins.edge(i) + size / 2);
      nonzero.push_back(counts[i]);
    }
  const Figure xbins = {{"start", start}, {"end", end}, {"size", size}};
  const Figure raw = Figure::array({{{"type", "histogram"}, {"x", values}, {"xbins", xbins}}});
  const Figure summed = Figure::array(
      {{{"type", "histogram"}, {"x", centres}, {"y", nonzero}, {"histfunc", "sum"}, {"xbins", xbins}}});
  const QImage from_values = render_image(plain_figure(raw));
  EXPECT_EQ(differing_pixels(from_values, render_image(plain_figure(summed))), 0);
  // Normalised the same way too.
  Figure raw_density = raw, summed_density = summed;
  // Normalising must divide by the summed counts, not by the number of points: the summed trace
  // has just one point per nonempty bin, while the raw one has 5000 values.
  raw_density[0]["histnorm"] = summed_density[0]["histnorm"] = "probability density";
  EXPECT_EQ(differing_pixels(render_image(plain_figure(raw_density)), render_image(plain_figure(summed_density))), 0);
}

TEST(SummedBins, TheLargestValueOnTheEndCountsThoughTheLastEdgeRoundsBelowIt) {
  // 0.02 + 20 * ((1.68 - 0.02) / 20) is just below 1.68 in floating point.
  const double start = 0.02, end = 1.68, size = (end - start) / 20;
  // No values are needed to choose the bins, because start, end and size are all given.
  const BinSpec bins = choose_bins({}, std::nullopt, start, end, size);
  ASSERT_EQ(bins.count, 20u);
  // Checks the premise: unless the last edge falls below the end, the next line would not exercise
  // the rounding case.
  ASSERT_LT(bins.edge(20), end);
  EXPECT_EQ(bin_counts({start, end}, bins).back(), 1);
}

TEST(SummedBins, WeightsAddPerBinAndMissingWeightsCountNothing) {
  const BinSpec bins = choose_bins({}, std::nullopt, 0.0, 4.0, 1.0);
  const std::vector<double> weights{5, 2, NAN, 1};
  // 0.5 and 0.7 share the first bin, giving 5 + 2 = 7. The NaN weight leaves the bin of 2.5 at 0,
  // and 4.0 lies on the end and counts in the last bin.
  EXPECT_EQ(bin_counts({0.5, 0.7, 2.5, 4.0}, bins, &weights), (std::vector<double>{7, 0, 0, 1}));
}

}  // namespace
}  // namespace morvane::render::testing
