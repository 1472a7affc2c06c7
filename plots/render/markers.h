#pragma once
// Marker symbols of scatter points and outliers: "circle", "square", "diamond", "cross", "x",
// "triangle-up/down/left/right", "star", "pentagon", "hexagon", ... with "-open" variants.

#include <QColor>
#include <QPainterPath>
#include <string>
#include <vector>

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

// Draws the same marker at many points. On images it paints the marker once at device
// resolution and copies it, which is much faster than drawing each outline anew.
void stamp_markers(QPainter& painter, const MarkerShape& shape, const MarkerStyle& style,
                   const std::vector<QPointF>& points);

}  // namespace morvane::render
