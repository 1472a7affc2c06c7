#pragma once
// Drawing an axis: grid and zero line under the traces; line, ticks, tick labels and title over
// them. Labels that would overlap are turned (30 or 90 degrees) and then thinned.

#include <QStringList>

#include "plots/render/axis.h"
#include "plots/render/text.h"

class QPainter;

namespace morvane::render {

struct AxisDecor {
  TextStyle tick_style, title_style;
  QStringList title;
  double angle = 0;        // tick label rotation, degrees clockwise
  std::size_t stride = 1;  // every stride-th label is shown
  double tick_length = 0;  // outside ticks
  double label_depth = 0;  // how far labels reach out from the ticks
  bool show_labels = true;
  bool far_side = false;   // top (x) or right (y)
  // Distance from the axis line to the outer edge of the title.
  double depth() const;
};

// Decides label angle and thinning for the axis' current ticks and pixel length.
AxisDecor plan_axis(const Axis& axis, const TextStyle& global);

// Grid lines and zero line across the panel, from `across_from` to `across_to` pixels.
void paint_grid(QPainter& painter, const Axis& axis, double across_from, double across_to);

// Line, ticks, labels and title, the line at pixel `line` across the axis.
void paint_axis(QPainter& painter, const Axis& axis, const AxisDecor& decor, double line);

}  // namespace morvane::render
