/*
 * Turns plotly symbol names or number codes into painter paths centred on the origin, and draws
 * them at one point or many. A symbol is first reduced to a base name and an open flag, then built
 * from polygons, a plus outline, strokes or a circle. Single drawing moves the painter to the
 * point, while bulk drawing renders one sprite through that same routine and copies it to each
 * position. Sizes are in figure pixels, and the painter's transform decides how many device pixels
 * they cover.
 */
#include "plots/render/markers.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <cmath>
#include <numbers>

namespace morvane::render {

namespace {

// With `inner` above 0 the corners alternate between two radii, which makes a star: 5 corners give
// 10 points, 36 degrees apart. Since y grows downwards on the painter, a start of -90 degrees
// points up.
QPolygonF regular(int corners, double radius, double start_degrees, double inner = 0) {
  QPolygonF polygon;
  const int points = inner > 0 ? corners * 2 : corners;
  for (int i = 0; i < points; ++i) {
    const double angle = (start_degrees + 360.0 * i / points) * std::numbers::pi / 180;
    const double r = inner > 0 && i % 2 == 1 ? inner : radius;
    polygon << QPointF(r * std::cos(angle), r * std::sin(angle));
  }
  return polygon;
}

// A plus sign of arm half-width `w` and reach `r`.
QPolygonF plus(double r, double w) {
  return QPolygonF({{-w, -r}, {w, -r}, {w, -w}, {r, -w}, {r, w}, {w, w}, {w, r},
                    {-w, r}, {-w, w}, {-r, w}, {-r, -w}, {-w, -w}});
}

std::string symbol_name(const Json& symbol) {
  if (symbol.is_string()) return symbol.get<std::string>();
  // Symbol numbers run below 400 (100 added for "-open", 200 for "-dot", 300 for both);
  // any other number is no symbol.
  if (const auto code = number(symbol); code && *code >= 0 && *code < 400) {
    static const char* names[] = {"circle", "square", "diamond", "cross", "x", "triangle-up",
                                  "triangle-down", "triangle-left", "triangle-right"};
    const int whole = static_cast<int>(*code);
    // The last two digits choose the shape and the hundreds the variant: 105 has base 5 and gives
    // "triangle-up-open". Bases above 8 become a circle.
    const int base = whole % 100;
    std::string name = base < 9 ? names[base] : "circle";
    if (whole >= 100 && whole < 200) name += "-open";
    return name;
  }
  return "circle";
}

}  // namespace

MarkerShape marker_shape(const Json& symbol, double size) {
  MarkerShape shape;
  std::string name = symbol_name(symbol);
  // "-dot" is tried first so that one pass strips both endings: "square-open-dot" becomes
  // "square-open", then "square" with the open flag set. The dot itself is not drawn.
  for (const char* suffix : {"-dot", "-open"}) {
    const std::string s = suffix;
    if (name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0) {
      if (s == "-open") shape.open = true;
      name.resize(name.size() - s.size());
    }
  }
  if (name.size() > 5 && name.compare(name.size() - 5, 5, "-open") == 0) {  // "-open-dot"
    shape.open = true;
    name.resize(name.size() - 5);
  }
  // `r` is half the size, and a negative size counts as 0. The factors below let pointed shapes
  // reach past it: size 10 gives r = 5, and a diamond's corners lie 6.5 from the centre.
  const double r = std::max(size, 0.0) / 2;
  QPainterPath& path = shape.path;
  if (name == "square") path.addRect(QRectF(-r, -r, 2 * r, 2 * r));
  else if (name == "diamond") path.addPolygon(regular(4, r * 1.3, 0));
  else if (name == "cross") path.addPolygon(plus(r * 1.2, r * 0.4));
  else if (name == "x") path.addPolygon(QTransform().rotate(45).map(plus(r * 1.3, r * 0.4)));
  else if (name == "triangle-up") path.addPolygon(regular(3, r * 1.3, -90));
  else if (name == "triangle-down") path.addPolygon(regular(3, r * 1.3, 90));
  else if (name == "triangle-left") path.addPolygon(regular(3, r * 1.3, 180));
  else if (name == "triangle-right") path.addPolygon(regular(3, r * 1.3, 0));
  else if (name == "star") path.addPolygon(regular(5, r * 1.4, -90, r * 0.6));
  else if (name == "pentagon") path.addPolygon(regular(5, r * 1.15, -90));
  else if (name == "hexagon") path.addPolygon(regular(6, r * 1.1, -90));
  else if (name == "hexagram") path.addPolygon(regular(6, r * 1.3, -90, r * 0.75));
  else if (name == "octagon") path.addPolygon(regular(8, r * 1.1, 22.5));
  else if (name.rfind("line-", 0) == 0) {
    // Line symbols are strokes only: "line-ns" vertical, "line-ew" horizontal, "line-ne"/"line-nw" slanted.
    shape.open = true;
    if (name == "line-ew") path.moveTo(-r, 0), path.lineTo(r, 0);
    else if (name == "line-ne") path.moveTo(-r, r), path.lineTo(r, -r);
    else if (name == "line-nw") path.moveTo(-r, -r), path.lineTo(r, r);
    else path.moveTo(0, -r), path.lineTo(0, r);
    // Returns before the path is closed, because a stroke symbol has no area to enclose.
    return shape;
  } else path.addEllipse(QPointF(0, 0), r, r);
  // A polygon added to a path stays open, so without this the outline would lack the edge from the
  // last corner to the first.
  path.closeSubpath();
  return shape;
}

void draw_marker(QPainter& painter, const MarkerShape& shape, QPointF at, const MarkerStyle& style) {
  painter.save();
  painter.translate(at);
  if (shape.open) {
    // An open marker is stroked in the fill colour, at least 1.5 wide, and ignores the outline
    // colour.
    painter.setPen(QPen(style.fill, std::max(style.outline_width, 1.5)));
    painter.setBrush(Qt::NoBrush);
  } else {
    painter.setPen(style.outline_width > 0 ? QPen(style.outline, style.outline_width) : Qt::NoPen);
    painter.setBrush(style.fill);
  }
  painter.drawPath(shape.path);
  painter.restore();
}

}  // namespace morvane::render

namespace morvane::render {

void stamp_markers(QPainter& painter, const MarkerShape& shape, const MarkerStyle& style,
                   const std::vector<QPointF>& points) {
  const QTransform transform = painter.transform();
  // Sprites are upright, so a rotated or sheared painter gets each marker drawn by itself, as do
  // lists of fewer than 50 points.
  const bool plain_scale = transform.type() <= QTransform::TxScale;
  if (points.size() < 50 || !plain_scale) {
    for (const QPointF& p : points) draw_marker(painter, shape, p, style);
    return;
  }
  const double scale = std::max(transform.m11(), 0.01);
  const double reach = (shape.path.boundingRect().width() / 2 + std::max(style.outline_width, 1.5) + 2) * scale;
  const int side = static_cast<int>(std::ceil(2 * reach));
  QImage sprite(side, side, QImage::Format_ARGB32_Premultiplied);
  sprite.fill(Qt::transparent);
  {
    // The inner scope ends this painter before the sprite is used as a source image.
    QPainter sprite_painter(&sprite);
    sprite_painter.setRenderHint(QPainter::Antialiasing);
    sprite_painter.translate(side / 2.0, side / 2.0);
    sprite_painter.scale(scale, scale);
    draw_marker(sprite_painter, shape, QPointF(0, 0), style);
  }
  painter.save();
  // The sprite is already at device resolution, so the old transform must not scale it again;
  // points are mapped by hand instead.
  painter.resetTransform();
  for (const QPointF& p : points) {
    const QPointF device = transform.map(p);
    // Whole-pixel corners keep the copy from being resampled, at the price of moving a marker by
    // up to half a device pixel.
    painter.drawImage(QPointF(std::round(device.x() - side / 2.0), std::round(device.y() - side / 2.0)), sprite);
  }
  painter.restore();
}

}  // namespace morvane::render
