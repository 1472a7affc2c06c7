/*
 * Turns a figure description into pixels. render_image hands an empty image to render_onto, which
 * checks the scale, gets the size from figure_size, prepares the canvas and has paint draw a
 * FigureScene through a scaled painter. render_to_file leaves the work to write_figure.
 */
#include "plots/render/render.h"

#include <QPainter>
#include <algorithm>
#include <fmt/format.h>
#include <stdexcept>

#include "plots/render/figure_scene.h"
#include "plots/render/image_writers.h"

namespace morvane::render {

namespace {

// A screen or a printed page needs no more; a larger figure is refused before anything is
// allocated for it.
constexpr double max_side = 8000;          // figure pixels at scale 1
constexpr double max_pixels = 8000.0 * 8000.0;  // of a raster image at any scale

// A missing side, or one below 10, takes the fallback. The check against max_side is negated so
// that NaN, which fails both comparisons, throws.
double side(const Json& layout, const char* key, double fallback) {
  const auto v = number(layout, key);
  if (!v || *v < 10) return fallback;
  if (!(*v <= max_side))
    throw std::invalid_argument(fmt::format("the figure's {} of {} pixels is more than the {} a figure may have",
                                            key, *v, max_side));
  return *v;
}

}  // namespace

QSizeF figure_size(const Figure& figure) {
  const Json& layout = member(figure, "layout");
  return {side(layout, "width", 700), side(layout, "height", 450)};
}

void paint(const Figure& figure, QPainter& painter, QSizeF size) {
  const FigureScene scene(figure, size);
  scene.paint(painter);
}

void render_onto(QImage& canvas, const Figure& figure, double scale) {
  if (!(scale > 0) || scale > 20) throw std::invalid_argument("scale must be above 0 and at most 20");
  const QSizeF size = figure_size(figure);
  // The limit is on area: 16000 x 4000 passes, while 700 x 450 at scale 20 gives 14000 x 9000 and
  // is refused.
  if (size.width() * scale * size.height() * scale > max_pixels)
    throw std::invalid_argument(fmt::format("an image of {:.0f} x {:.0f} pixels is larger than the {:.0f} x {:.0f} allowed",
                                            size.width() * scale, size.height() * scale, max_side, max_side));
  const QSize pixels(std::max(1, static_cast<int>(std::lround(size.width() * scale))),
                     std::max(1, static_cast<int>(std::lround(size.height() * scale))));
  // An empty image differs in size from `pixels`, which is at least 1 x 1, so it gets allocated
  // here.
  if (canvas.size() != pixels || canvas.format() != QImage::Format_ARGB32_Premultiplied) {
    canvas = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull()) throw std::runtime_error("not enough memory for an image of that size");
  }
  // A reused canvas still holds the previous picture.
  canvas.fill(Qt::white);
  QPainter painter(&canvas);
  painter.scale(scale, scale);
  paint(figure, painter, size);
  painter.end();
}

QImage render_image(const Figure& figure, double scale) {
  QImage image;
  render_onto(image, figure, scale);
  return image;
}

void render_to_file(const Figure& figure, const std::string& path, double scale) {
  write_figure(figure, path, scale);
}

}  // namespace morvane::render
