#pragma once
// Layout annotations: texts placed on the paper (the plot area spans 0 to 1) or at data
// coordinates of an axis, such as the titles of the panels of a grid. Arrows are not drawn.

#include <QRectF>
#include <functional>
#include <string>

#include "plots/render/json_read.h"
#include "plots/render/text.h"

class QPainter;

namespace morvane::render {

// The pixel of a data value on the axis with id `axis_id` ("x", "y2", ...), NaN when there is
// no such axis or the value cannot be placed.
using AxisPixel = std::function<double(const std::string& axis_id, const Json& value)>;

void paint_annotations(QPainter& painter, const Json& layout, const TextStyle& global, const QRectF& plot,
                       const AxisPixel& axis_pixel);

}  // namespace morvane::render
