#pragma once
// Marker symbols of scatter points and outliers: "circle", "square", "diamond", "cross", "x",
// "triangle-up/down/left/right", "star", "pentagon", "hexagon", ... with "-open" variants.

#include <QColor>
#include <QPainterPath>
#include <string>

#include "plots/render/json_read.h"

class QPainter;

namespace morvane::render {

struct MarkerShape {
  QPainterPath path;  // centred on the origin, for the given size
  bool open = false;  // outline only
};

// The symbol named by `symbol` (a name or the numeric code) at `size` pixels; unknown names
// give a circle.
MarkerShape marker_shape(const Json& symbol, double size);

struct MarkerStyle {
  QColor fill;
  QColor outline = Qt::transparent;
  double outline_width = 0;
};

void draw_marker(QPainter& painter, const MarkerShape& shape, QPointF at, const MarkerStyle& style);

}  // namespace morvane::render
