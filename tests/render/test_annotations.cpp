// Layout annotations: texts at paper positions (across the plot area) or at axis values.

#include "render_test_support.h"

namespace morvane::render::testing {
namespace {

class Annotations : public RenderTest {
 protected:
  // Red pixels in the square of side 2 * half around (x, y).
  static int red_pixels(const QImage& image, int x, int y, int half = 25) {
    int count = 0;
    for (int py = y - half; py <= y + half; ++py)
      for (int px = x - half; px <= x + half; ++px)
        if (near_color(image.pixel(px, py), QColor(255, 0, 0), 60)) ++count;
    return count;
  }

  // A 400 x 300 figure (plot area x 50..350, y 50..250) over x and y ranges of [0, 10].
  static Figure with_annotation(Figure annotation) {
    Figure line = {{"type", "scatter"}, {"x", {0, 10}}, {"y", {0, 10}}, {"mode", "lines"}, {"line", {{"width", 0}}}};
    Figure figure = plain_figure(Figure::array({line}));
    figure["layout"]["xaxis"] = {{"range", {0, 10}}};
    figure["layout"]["yaxis"] = {{"range", {0, 10}}};
    annotation["text"] = "MMM";
    annotation["showarrow"] = false;
    annotation["font"] = {{"size", 30}, {"color", "red"}};
    figure["layout"]["annotations"] = Figure::array({annotation});
    return figure;
  }
};

TEST_F(Annotations, PaperPositionsSpanThePlotArea) {
  // x 0.25 of the plot area is pixel 125; y 1 is its top edge (50), the text standing on it.
  const QImage image = render_image(with_annotation(
      {{"x", 0.25}, {"y", 1}, {"xref", "paper"}, {"yref", "paper"}, {"xanchor", "center"}, {"yanchor", "bottom"}}));
  EXPECT_GT(red_pixels(image, 125, 35, 15), 20);
  EXPECT_EQ(red_pixels(image, 125, 80, 15), 0);  // nothing below the anchor
  EXPECT_EQ(red_pixels(image, 275, 35, 15), 0);
}

TEST_F(Annotations, AxisReferencesPlaceTheTextAtDataValues) {
  // (8, 2) on ranges [0, 10]: pixel (290, 210).
  const QImage image = render_image(with_annotation({{"x", 8}, {"y", 2}, {"xref", "x"}, {"yref", "y"}}));
  EXPECT_GT(red_pixels(image, 290, 210, 12), 20);
  EXPECT_EQ(red_pixels(image, 110, 90), 0);
  // An axis the figure does not have places nothing and breaks nothing.
  const QImage missing = render_image(with_annotation({{"x", 8}, {"y", 2}, {"xref", "x7"}, {"yref", "y"}}));
  EXPECT_EQ(red_pixels(missing, 290, 210, 12), 0);
}

}  // namespace
}  // namespace morvane::render::testing
