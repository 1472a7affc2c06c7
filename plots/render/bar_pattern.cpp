/*
 * Fills a bar's area with dots or hatch lines. draw_pattern clips the painter to the area, and the
 * helpers then cover its whole bounding box without caring about its shape. Lines and dots sit on
 * a grid counted from the origin, not from the box.
 */
#include "plots/render/bar_pattern.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace morvane::render {

namespace {

void hatch(QPainter& painter, const QRectF& box, double step, double dx_per_dy) {
  // Lines x = c + dx_per_dy * y for every c on the step grid that crosses the box.
  const double reach = std::abs(dx_per_dy) * box.height();
  // Rounds down to a multiple of the step so that lines continue from one bar to the next. The
  // range is wide enough for either slope; lines that miss the box are clipped.
  const double from = std::floor((box.left() - reach - box.top() * dx_per_dy) / step) * step;
  const double to = box.right() + reach - box.top() * dx_per_dy;
  for (double c = from; c <= to; c += step) {
    const QPointF a(c + dx_per_dy * box.top(), box.top());
    const QPointF b(c + dx_per_dy * box.bottom(), box.bottom());
    painter.drawLine(a, b);
  }
}

// Lines lie half a step off the grid: with a step of 8 they are at 4, 12, 20.
void horizontal_lines(QPainter& painter, const QRectF& box, double step) {
  for (double y = std::floor(box.top() / step) * step + step / 2; y <= box.bottom(); y += step)
    painter.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
}

void vertical_lines(QPainter& painter, const QRectF& box, double step) {
  for (double x = std::floor(box.left() / step) * step + step / 2; x <= box.right(); x += step)
    painter.drawLine(QPointF(x, box.top()), QPointF(x, box.bottom()));
}

}  // namespace

void draw_pattern(QPainter& painter, const QPainterPath& area, const BarPattern& pattern) {
  if (pattern.shape.empty() || area.isEmpty()) return;
  const double step = std::max(pattern.size, 2.0);
  const QRectF box = area.boundingRect();
  if (box.width() * box.height() > 4e6) return;  // nothing sensible to hatch at that size
  painter.save();
  // Intersecting keeps a clip the caller has already set.
  painter.setClipPath(area, Qt::IntersectClip);
  const std::string& s = pattern.shape;
  if (s == ".") {
    painter.setPen(Qt::NoPen);
    painter.setBrush(pattern.foreground);
    // Makes each dot cover the wanted share of its cell: a step of 8 and solidity of 0.3 give a
    // radius of about 2.47.
    const double radius = step * std::sqrt(pattern.solidity / 3.14159);
    // Goes one step past the box because dots centred outside can reach in.
    for (double y = std::floor(box.top() / step) * step + step / 2; y <= box.bottom() + step; y += step)
      for (double x = std::floor(box.left() / step) * step + step / 2; x <= box.right() + step; x += step)
        painter.drawEllipse(QPointF(x, y), radius, radius);
  } else {
    QPen pen(pattern.foreground, std::max(step * pattern.solidity * 0.5, 0.75));
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    // "x" and "+" are drawn as two sets of lines.
    if (s == "/" || s == "x") hatch(painter, box, step, -1);
    if (s == "\\" || s == "x") hatch(painter, box, step, 1);
    if (s == "-" || s == "+") horizontal_lines(painter, box, step);
    if (s == "|" || s == "+") vertical_lines(painter, box, step);
  }
  painter.restore();
}

}  // namespace morvane::render
