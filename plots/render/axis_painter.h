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
  double label_gap = 4;    // between tick end and labels
  bool show_labels = true;
  bool far_side = false;   // top (x) or right (y)
  // Distance from the axis line to the outer edge of the title.
  double depth() const;
};

// Decides label angle and thinning for the axis' current ticks and pixel length.
AxisDecor plan_axis(const Axis& axis, const TextStyle& global);

// A y label centred on a tick at the x axis line reaches below that line by half its height,
// where the first x label stands when it sits at the y axis: the x labels of `x_decor` then
// move down until they clear it. `x_line` and `y_line` are the pixels of the two axis lines.
void clear_corner(AxisDecor& x_decor, const Axis& x, double x_line, const Axis& y, const AxisDecor& y_decor,
                  double y_line);

// Grid lines and zero line across the panel, from `across_from` to `across_to` pixels.
void paint_grid(QPainter& painter, const Axis& axis, double across_from, double across_to);

// Line, ticks, labels and title, the line at pixel `line` across the axis.
void paint_axis(QPainter& painter, const Axis& axis, const AxisDecor& decor, double line);

}  // namespace morvane::render
