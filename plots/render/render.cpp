#include "plots/render/render.h"

#include <QPainter>
#include <algorithm>

#include "plots/render/figure_scene.h"
#include "plots/render/image_writers.h"

namespace morvane::render {

namespace {

constexpr double max_side = 20000;  // pixels; larger requests are clamped, not allocated

double side(const Json& layout, const char* key, double fallback) {
  const auto v = number(layout, key);
  if (!v || *v < 10) return fallback;
  return std::min(*v, max_side);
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
  const QSize pixels(std::max(1, static_cast<int>(std::lround(size.width() * scale))),
                     std::max(1, static_cast<int>(std::lround(size.height() * scale))));
  if (canvas.size() != pixels || canvas.format() != QImage::Format_ARGB32_Premultiplied) {
    canvas = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull()) throw std::runtime_error("not enough memory for an image of that size");
  }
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
