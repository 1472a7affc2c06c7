/*
 * Sizes a figure for the page and renders it to PNG; the image scale and the font factor both
 * follow from the inches one layout pixel takes.
 */
#include "export/print_figure.h"

#include <algorithm>

#include "plots/render/font_scale.h"
#include "plots/render/render.h"

namespace morvane {

namespace {

// The renderer's largest scale: a figure laid out under 80 pixels wide prints coarser.
constexpr double kMaxScale = 20;

}  // namespace

PrintFigure print_figure(const Figure& figure, double width_inches) {
  const double layout_width = render::figure_size(figure).width();
  // A layout 800 pixels wide placed at 5.5 inches gives 0.006875 inches per pixel and a scale of
  // 2.0625, so an image 1650 pixels wide.
  const double inches_per_pixel = width_inches / layout_width;
  PrintFigure print{figure, std::min(kPrintPixelsPerInch * inches_per_pixel, kMaxScale)};
  // The factor is taken from the figure as passed, and the copy gets the new fonts.
  render::scale_fonts(print.figure, render::font_factor(figure, inches_per_pixel));
  return print;
}

void write_print_png(const Figure& figure, double width_inches, const std::string& path) {
  const PrintFigure print = print_figure(figure, width_inches);
  render::render_to_file(print.figure, path, print.scale);
}

}  // namespace morvane
