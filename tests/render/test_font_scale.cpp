// Figure text kept at its size in points wherever the figure is shown.

#include <gtest/gtest.h>

#include "plots/render/font_scale.h"

namespace morvane::render {
namespace {

TEST(FontScale, EveryFontRecordScalesAndTheDefaultGetsASize) {
  Json figure = {{"data", {{{"type", "bar"}, {"textfont", {{"size", Json::array({10, 14})}}}}}},
                 {"layout",
                  {{"title", {{"text", "T"}, {"font", {{"size", 16}}}}},
                   {"xaxis", {{"tickfont", {{"size", 9}}}, {"title", {{"font", {{"color", "red"}}}}}}},
                   {"legend", {{"font", {{"size", "large"}}}}}}}};
  EXPECT_EQ(smallest_font_size(figure), 9);
  scale_fonts(figure, 2);
  const Json& layout = figure["layout"];
  EXPECT_EQ(layout["font"]["size"], 24) << "the renderer's default of 12 becomes explicit before scaling";
  EXPECT_EQ(layout["title"]["font"]["size"], 32);
  EXPECT_EQ(layout["xaxis"]["tickfont"]["size"], 18);
  EXPECT_EQ(figure["data"][0]["textfont"]["size"], Json::array({20, 28}));
  EXPECT_EQ(layout["legend"]["font"]["size"], "large") << "a size that is no number is left alone";
  EXPECT_FALSE(layout["xaxis"]["title"]["font"].contains("size")) << "it follows the layout font";
}

TEST(FontScale, FactorKeepsScreenPointsAndTheFloor) {
  const Json figure = {{"layout", {{"font", {{"size", 12}}}}}};
  // Shown at 96 pixels per inch nothing changes; at half that size text doubles.
  EXPECT_DOUBLE_EQ(font_factor(figure, 1.0 / 96), 1.0);
  EXPECT_DOUBLE_EQ(font_factor(figure, 0.5 / 96), 2.0);
  // Printed twice as large as on screen, 12 pixels would be 18 points; they stay at 9.
  EXPECT_DOUBLE_EQ(font_factor(figure, 2.0 / 96), 0.5);
  // A figure whose smallest text is 8 pixels (6 points on screen) is raised to 8 points.
  const Json small = {{"layout", {{"font", {{"size", 8}}}}}};
  EXPECT_DOUBLE_EQ(font_factor(small, 1.0 / 96), 8.0 / 6.0);
  EXPECT_DOUBLE_EQ(font_factor(figure, 0), 1.0);
}

}  // namespace
}  // namespace morvane::render
