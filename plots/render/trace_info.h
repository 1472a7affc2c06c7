#pragma once
// What every trace has, read once: kind, visibility, legend entry, main colour, axes.

#include <QColor>
#include <string>

#include "plots/render/json_read.h"

namespace morvane::render {

enum class TraceKind { Bar, Histogram, Box, Violin, Scatter, Pie, Unknown };

struct TraceInfo {
  const Json* json = nullptr;
  std::size_t index = 0;  // place in the figure's `data`
  TraceKind kind = TraceKind::Unknown;
  std::string x_id = "x", y_id = "y";
  bool drawn = true;          // `visible` true
  bool in_legend = true;      // listed in the legend (also for "legendonly")
  bool legend_only = false;   // listed but not drawn
  std::string name;
  QColor color;               // explicit single marker/line colour, else the cycle's colour
  double opacity = 1;
  bool horizontal = false;    // bars, boxes and violins along the x-axis

  const Json& operator[](const char* key) const { return member(*json, key); }
};

TraceInfo read_trace_info(const Json& trace, std::size_t index);

// The single colour of a marker or line record, if it sets one (not a per-point list).
std::optional<QColor> single_color(const Json& record);

}  // namespace morvane::render
