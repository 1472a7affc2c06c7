/*
 * Gives the renderer's tests stored figures to read, a fixed layout whose pixel positions can be
 * worked out by hand, and two coarse checks on the painted image.
 */
#pragma once
// Shared by the renderer's tests: a QGuiApplication for fonts, small figure builders, pixel
// helpers.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <fstream>
#include <string>

#include "plots/render/render.h"

namespace morvane::render::testing {

class RenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensure_gui_application(); }
};

inline Figure read_fixture(const std::string& name) {
  std::ifstream in(std::string(MORVANE_FIXTURES) + "/render/" + name);
  // Throwing here names the absent file; otherwise the parser would complain about empty input.
  if (!in) throw std::runtime_error("missing fixture " + name);
  return Figure::parse(in);
}

// A figure without margins' surprises: fixed size, margins, ranges and no legend.
inline Figure plain_figure(Figure data, double width = 400, double height = 300) {
  // With these defaults the plot area is x 50..350 and y 50..250.
  Figure layout = {{"width", width}, {"height", height}, {"showlegend", false},
                   {"margin", {{"l", 50}, {"r", 50}, {"t", 50}, {"b", 50}}}};
  return Figure{{"data", std::move(data)}, {"layout", std::move(layout)}};
}

// Each channel may differ by up to the tolerance; alpha is not compared.
inline bool near_color(QRgb pixel, QColor expected, int tolerance = 12) {
  const QColor c = QColor::fromRgb(pixel);
  return std::abs(c.red() - expected.red()) <= tolerance && std::abs(c.green() - expected.green()) <= tolerance &&
         std::abs(c.blue() - expected.blue()) <= tolerance;
}

// Looks at every third pixel both ways, so a mark thinner than that can be missed. The image must
// not be empty.
inline bool all_one_color(const QImage& image) {
  const QRgb first = image.pixel(0, 0);
  for (int y = 0; y < image.height(); y += 3)
    for (int x = 0; x < image.width(); x += 3)
      if (image.pixel(x, y) != first) return false;
  return true;
}

}  // namespace morvane::render::testing
