// Pixel probes on simple figures: 400 x 300 with 50-pixel margins, so the plot area spans
// x 50..350 and y 50..250.

#include "render_test_support.h"

namespace morvane::render::testing {
namespace {

const QColor blue(0x1f, 0x77, 0xb4), orange(0xff, 0x7f, 0x0e), white(255, 255, 255);

class PixelProbes : public RenderTest {
 protected:
  // Two bars "a" = 1 and "b" = 2 over a y range of [0, 2]: categories at x 125 and 275 (where
  // the grid lines run), bars 0.8 of a category wide (65..185 and 215..335), "a" reaching y 150
  // and "b" the top.
  static Figure two_bars(Figure trace = Figure::object()) {
    Figure bar = {{"type", "bar"}, {"x", {"a", "b"}}, {"y", {1, 2}}};
    bar.update(trace);
    Figure figure = plain_figure(Figure::array({bar}));
    figure["layout"]["yaxis"] = {{"range", {0, 2}}};
    return figure;
  }
};

TEST_F(PixelProbes, BarsStandWhereTheirValuesSay) {
  const QImage image = render_image(two_bars());
  EXPECT_TRUE(near_color(image.pixel(110, 200), blue));
  EXPECT_TRUE(near_color(image.pixel(110, 90), white));  // above bar "a"
  EXPECT_TRUE(near_color(image.pixel(260, 100), blue));
  EXPECT_TRUE(near_color(image.pixel(200, 200), white));  // the gap between the bars
  EXPECT_TRUE(near_color(image.pixel(20, 150), white));   // the margin
}

// Ten bars per pixel column, alternating 2 and -1 over [-2, 2]: every column shows the
// whole extent of its bars and nothing beyond it.
TEST_F(PixelProbes, ThousandsOfThinBarsCoverTheirColumns) {
  Figure x = Figure::array(), y = Figure::array();
  for (int i = 0; i < 3000; ++i) {
    x.push_back(i);
    y.push_back(i % 2 == 0 ? 2 : -1);
  }
  Figure figure = plain_figure(Figure::array({{{"type", "bar"}, {"x", x}, {"y", y}}}));
  figure["layout"]["yaxis"] = {{"range", {-2, 2}}};
  const QImage image = render_image(figure);
  for (int column = 55; column < 345; column += 7) {
    EXPECT_TRUE(near_color(image.pixel(column, 75), blue)) << column;    // 1.5
    EXPECT_TRUE(near_color(image.pixel(column, 175), blue)) << column;   // -0.5
    EXPECT_TRUE(near_color(image.pixel(column, 225), white)) << column;  // -1.5
  }
}

// Bars of 10 and 1000 on a log axis: the automatic range spans their powers of ten (1 to 3,
// padded to 0.9 to 3.1), so the short bar ends near the bottom and the long one near the top.
TEST_F(PixelProbes, BarsOnALogAxisRangeOverTheirPowersOfTen) {
  Figure figure = plain_figure(Figure::array({{{"type", "bar"}, {"x", {"a", "b"}}, {"y", {10, 1000}}}}));
  figure["layout"]["yaxis"] = {{"type", "log"}};
  const QImage image = render_image(figure);
  EXPECT_TRUE(near_color(image.pixel(110, 246), blue));   // bar "a", ending at y 241
  EXPECT_TRUE(near_color(image.pixel(110, 230), white));  // above it
  EXPECT_TRUE(near_color(image.pixel(260, 70), blue));    // near the top on bar "b"
}

TEST_F(PixelProbes, ScaleDoublesEveryCoordinate) {
  const QImage image = render_image(two_bars(), 2.0);
  EXPECT_TRUE(near_color(image.pixel(220, 400), blue));
  EXPECT_TRUE(near_color(image.pixel(220, 180), white));
}

TEST_F(PixelProbes, ColoursInEveryNotation) {
  for (const char* color : {"rgb(255, 127, 14)", "#ff7f0e", "#FF7F0E", "rgba(255,127,14,1)", "#ff7f0eff"}) {
    SCOPED_TRACE(color);
    const QImage image = render_image(two_bars({{"marker", {{"color", color}}}}));
    EXPECT_TRUE(near_color(image.pixel(110, 200), orange));
  }
  const QImage named = render_image(two_bars({{"marker", {{"color", "red"}}}}));
  EXPECT_TRUE(near_color(named.pixel(110, 200), QColor(255, 0, 0)));
  // Half-transparent red over the white plot area.
  const QImage faint = render_image(two_bars({{"marker", {{"color", "rgba(255, 0, 0, 0.5)"}}}}));
  EXPECT_TRUE(near_color(faint.pixel(110, 200), QColor(255, 127, 127)));
  const QImage opacity = render_image(two_bars({{"marker", {{"color", "red"}}}, {"opacity", 0.5}}));
  EXPECT_TRUE(near_color(opacity.pixel(110, 200), QColor(255, 127, 127)));
  // One colour per bar.
  const QImage per_bar = render_image(two_bars({{"marker", {{"color", {"#ff7f0e", "#1f77b4"}}}}}));
  EXPECT_TRUE(near_color(per_bar.pixel(110, 200), orange));
  EXPECT_TRUE(near_color(per_bar.pixel(260, 200), blue));
}

TEST_F(PixelProbes, StackedAndGroupedBars) {
  Figure first = {{"type", "bar"}, {"x", {"a", "b"}}, {"y", {1, 1}}, {"marker", {{"color", "#1f77b4"}}}};
  Figure second = {{"type", "bar"}, {"x", {"a", "b"}}, {"y", {0.5, 0.5}}, {"marker", {{"color", "#ff7f0e"}}}};
  Figure figure = plain_figure(Figure::array({first, second}));
  figure["layout"]["yaxis"] = {{"range", {0, 2}}};
  figure["layout"]["barmode"] = "stack";
  QImage image = render_image(figure);
  EXPECT_TRUE(near_color(image.pixel(110, 200), blue));    // 0..1 -> y 250..150
  EXPECT_TRUE(near_color(image.pixel(110, 140), orange));  // 1..1.5 -> y 150..100
  EXPECT_TRUE(near_color(image.pixel(110, 90), white));

  figure["layout"]["barmode"] = "group";  // side by side: first left of the centre
  image = render_image(figure);
  EXPECT_TRUE(near_color(image.pixel(100, 200), blue));
  EXPECT_TRUE(near_color(image.pixel(150, 180), white));  // the second is only 0.5 high
  EXPECT_TRUE(near_color(image.pixel(150, 220), orange));
}

TEST_F(PixelProbes, HorizontalBarsRunAlongX) {
  Figure bar = {{"type", "bar"}, {"orientation", "h"}, {"y", {"a", "b"}}, {"x", {1, 2}}};
  Figure figure = plain_figure(Figure::array({bar}));
  figure["layout"]["xaxis"] = {{"range", {0, 2}}};
  const QImage image = render_image(figure);
  // "a" is the lower category (y 200), reaching x 200; "b" at y 100 reaches the right edge.
  EXPECT_TRUE(near_color(image.pixel(150, 200), blue));
  EXPECT_TRUE(near_color(image.pixel(300, 200), white));
  EXPECT_TRUE(near_color(image.pixel(300, 100), blue));
}

TEST_F(PixelProbes, HiddenAndLegendOnlyTracesAreNotDrawn) {
  for (const Figure& visible : {Figure(false), Figure("legendonly")}) {
    const QImage image = render_image(two_bars({{"visible", visible}}));
    EXPECT_TRUE(near_color(image.pixel(110, 200), white)) << visible.dump();
  }
}

TEST_F(PixelProbes, LegendSitsRightOfTheShrunkenPlotArea) {
  Figure a = {{"type", "bar"}, {"x", {"a"}}, {"y", {1}}, {"name", "first series with a long name"}};
  Figure b = {{"type", "bar"}, {"x", {"a"}}, {"y", {1}}, {"name", "second"}};
  Figure figure = plain_figure(Figure::array({a, b}));
  figure["layout"].erase("showlegend");
  figure["layout"]["yaxis"] = {{"range", {0, 1}}};
  const QImage image = render_image(figure);
  // The orange bar (right half of the group) ends before the legend's text starts.
  int last_orange = 0;
  for (int x = 0; x < 400; ++x)
    if (near_color(image.pixel(x, 200), orange)) last_orange = x;
  EXPECT_GT(last_orange, 150);
  EXPECT_LT(last_orange, 240);
  bool legend_ink = false;
  for (int x = last_orange + 20; x < 400; ++x)
    for (int y = 50; y < 90; ++y)
      if (!near_color(image.pixel(x, y), white, 60)) legend_ink = true;
  EXPECT_TRUE(legend_ink);
}

TEST_F(PixelProbes, FilledScatterAndBoxFromRawValues) {
  Figure area = {{"type", "scatter"}, {"x", {0, 1}}, {"y", {1, 1}}, {"fill", "tozeroy"},
                 {"fillcolor", "#ff7f0e"}, {"mode", "lines"}};
  Figure figure = plain_figure(Figure::array({area}));
  figure["layout"]["xaxis"] = {{"range", {0, 1}}};
  figure["layout"]["yaxis"] = {{"range", {0, 2}}};
  QImage image = render_image(figure);
  EXPECT_TRUE(near_color(image.pixel(200, 200), orange));
  EXPECT_TRUE(near_color(image.pixel(200, 90), white));

  // Box of 1..9 and 100 over y in [0, 20]: Q1 3.25 (y 217.5), Q3 7.75 (y 172.5), upper whisker
  // 9 (y 160); the outlier 100 is off the range.
  Figure box = {{"type", "box"}, {"y", {1, 2, 3, 4, 5, 6, 7, 8, 9, 100}}, {"fillcolor", "#ff7f0e"}};
  figure = plain_figure(Figure::array({box}));
  figure["layout"]["yaxis"] = {{"range", {0, 20}}};
  figure["layout"]["xaxis"] = {{"showgrid", false}};
  image = render_image(figure);
  EXPECT_TRUE(near_color(image.pixel(230, 200), orange));  // inside the box, beside the median
  EXPECT_TRUE(near_color(image.pixel(230, 225), white));   // below Q1
  EXPECT_TRUE(near_color(image.pixel(230, 165), white));   // above Q3, beside the whisker
  EXPECT_FALSE(near_color(image.pixel(200, 165), white, 60));  // the whisker itself
  EXPECT_TRUE(near_color(image.pixel(200, 150), white));   // beyond the whisker's end
}

TEST_F(PixelProbes, PieSlicesTurnCounterclockwiseWithTheFirstRightOfTwelve) {
  // Centre (200, 150), radius 100. The larger slice (three quarters) runs from twelve o'clock
  // round the right side to nine o'clock; the smaller fills the upper-left quarter.
  Figure pie = {{"type", "pie"}, {"labels", {"small", "large"}}, {"values", {1, 3}},
                {"marker", {{"colors", {"#1f77b4", "#ff7f0e"}}}}, {"textinfo", "none"}};
  const QImage image = render_image(plain_figure(Figure::array({pie})));
  EXPECT_TRUE(near_color(image.pixel(260, 150), orange));
  EXPECT_TRUE(near_color(image.pixel(200, 220), orange));
  EXPECT_TRUE(near_color(image.pixel(150, 110), blue));
  EXPECT_TRUE(near_color(image.pixel(200, 30), white));  // outside the circle
}

TEST_F(PixelProbes, UnknownAttributesAndMalformedValuesAreSkipped) {
  Figure bar = {{"type", "bar"}, {"x", {"a", "b", "c", "d"}}, {"y", {1, "oops", nullptr, Figure::object()}},
                {"marker", {{"color", 12}, {"pattern", "x"}, {"line", {{"width", "wide"}}}}},
                {"error_y", {{"array", "none"}}}, {"text", 7}, {"textposition", 3}, {"unheard_of", {1, 2}}};
  Figure figure = plain_figure(Figure::array({bar, Figure("not a trace"), Figure{{"type", "heatmap"}, {"z", 1}}}));
  figure["layout"]["yaxis"] = {{"range", "0..2"}, {"type", 4}, {"dtick", -1}, {"tickvals", "none"}};
  figure["layout"]["xaxis"] = 5;
  figure["layout"]["legend"] = "right";
  figure["layout"]["title"] = {{"text", 12}, {"font", "big"}};
  figure["layout"]["margin"]["l"] = "wide";
  EXPECT_NO_THROW(render_image(figure));

  for (const Figure& odd : {Figure::object(), Figure{{"data", "none"}}, Figure{{"layout", nullptr}},
                            Figure{{"data", Figure::array({Figure{{"type", "pie"}, {"values", {-1, "x"}}}})}},
                            Figure{{"data", Figure::array({Figure{{"type", "box"}, {"y", Figure::array()}}})}},
                            Figure{{"data", Figure::array({Figure{{"type", "histogram"}, {"x", {1e300, -1e300}}}})}},
                            Figure{{"data", Figure::array({Figure{{"type", "violin"}, {"y", {1, 1, 1}}}})}},
                            Figure{{"data", Figure::array({Figure{{"x", {"2024-01-01", "bad"}}, {"y", {1, 2}}}})}}}) {
    SCOPED_TRACE(odd.dump());
    EXPECT_NO_THROW(render_image(odd));
  }
}

// Extreme but finite numbers: a histogram of values near both ends of the doubles stands at
// both edges of the plot area; a given range whose span overflows gives way to the values'
// own range; a marker symbol number past every symbol draws a circle.
TEST_F(PixelProbes, ExtremeNumbersStillDraw) {
  Figure histogram = plain_figure(Figure::array({{{"type", "histogram"}, {"x", {-1.7e308, 1.7e308}}}}));
  histogram["layout"]["yaxis"] = {{"range", {0, 1}}};
  histogram["layout"]["xaxis"] = {{"range", {-1.7e308, 1.7e308}}};
  const QImage bars = render_image(histogram);
  EXPECT_TRUE(near_color(bars.pixel(60, 200), blue));
  EXPECT_TRUE(near_color(bars.pixel(340, 200), blue));
  EXPECT_TRUE(near_color(bars.pixel(180, 200), white));

  Figure scatter = plain_figure(Figure::array(
      {{{"type", "scatter"}, {"mode", "markers"}, {"x", {0, 1, 2}}, {"y", {0, 1, 2}},
        {"marker", {{"symbol", 1.28849e10}, {"size", 1e12}}}}}));
  scatter["layout"]["xaxis"] = {{"range", {0, 2}}};
  scatter["layout"]["yaxis"] = {{"range", {-1.7e308, 1.7e308}}};
  const QImage markers = render_image(scatter);
  EXPECT_TRUE(near_color(markers.pixel(200, 150), blue));  // (1, 1) in the middle of the values' range
}

// A reversed axis runs from right to left, and its points are drawn there, not held off the
// plot area.
TEST_F(PixelProbes, AReversedAxisDrawsItsPointsMirrored) {
  Figure figure = plain_figure(Figure::array(
      {{{"type", "scatter"}, {"mode", "markers"}, {"x", {0, 2}}, {"y", {1, 1}}, {"marker", {{"size", 12}}}}}));
  figure["layout"]["xaxis"] = {{"range", {0, 2}}, {"autorange", "reversed"}};
  figure["layout"]["yaxis"] = {{"range", {0, 2}}};
  const QImage image = render_image(figure);
  EXPECT_TRUE(near_color(image.pixel(346, 150), blue));  // x = 0 at the right edge
  EXPECT_TRUE(near_color(image.pixel(54, 150), blue));   // x = 2 at the left edge
  EXPECT_TRUE(near_color(image.pixel(180, 150), white));
}

}  // namespace
}  // namespace morvane::render::testing
