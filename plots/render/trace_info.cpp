/*
 * Reduces one trace's JSON to a TraceInfo. read_trace_info starts from the struct's defaults and
 * overwrites them where the JSON holds a usable value. The result points at the JSON instead of
 * copying it, so the trace must outlive it.
 */
#include "plots/render/trace_info.h"

#include "plots/render/color.h"

namespace morvane::render {

namespace {

TraceKind kind_of(const Json& trace) {
  const std::string type = text_or(trace, "type", "scatter");
  if (type == "bar") return TraceKind::Bar;
  if (type == "histogram") return TraceKind::Histogram;
  if (type == "box") return TraceKind::Box;
  if (type == "violin") return TraceKind::Violin;
  if (type == "scatter" || type == "scattergl") return TraceKind::Scatter;
  if (type == "pie") return TraceKind::Pie;
  return TraceKind::Unknown;
}

bool is_filled_array(const Json& value) { return value.is_array() && !value.empty(); }

// An explicit orientation wins, and any text other than "h" means vertical. Otherwise the filled
// arrays decide: a histogram with only y is horizontal, and so is a box or violin with only x.
// Reads info.json and info.kind, so both must be set before the call.
bool default_horizontal(const TraceInfo& info) {
  const Json& trace = *info.json;
  if (const auto orientation = text(trace, "orientation")) return *orientation == "h";
  const bool has_x = is_filled_array(member(trace, "x"));
  const bool has_y = is_filled_array(member(trace, "y"));
  switch (info.kind) {
    case TraceKind::Histogram: return has_y && !has_x;
    case TraceKind::Box:
    case TraceKind::Violin: return has_x && !has_y;
    default: return false;
  }
}

}  // namespace

std::optional<QColor> single_color(const Json& record) {
  return parse_color(member(record, "color"));
}

TraceInfo read_trace_info(const Json& trace, std::size_t index) {
  TraceInfo info;
  info.json = &trace;
  info.index = index;
  info.kind = kind_of(trace);
  // An id that does not start with its axis letter is ignored and leaves the default "x" or "y".
  if (const auto x = text(trace, "xaxis"); x && x->size() >= 1 && (*x)[0] == 'x') info.x_id = *x;
  if (const auto y = text(trace, "yaxis"); y && y->size() >= 1 && (*y)[0] == 'y') info.y_id = *y;

  const Json& visible = member(trace, "visible");
  if (visible.is_boolean()) info.drawn = visible.get<bool>();
  if (visible.is_string() && visible.get<std::string>() == "legendonly") {
    info.drawn = false;
    info.legend_only = true;
  }
  info.in_legend = (info.drawn || info.legend_only) && boolean_or(trace, "showlegend", true);

  const Json& name = member(trace, "name");
  info.name = name.is_null() ? "trace " + std::to_string(index) : as_label(name);
  info.opacity = std::clamp(number_or(trace, "opacity", 1.0), 0.0, 1.0);

  const auto marker_color = single_color(member(trace, "marker"));
  const auto line_color = single_color(member(trace, "line"));
  // A scatter trace prefers its line colour to its marker colour; other kinds never take the line
  // colour. Both fall back to the cycle colour for the trace's index.
  if (info.kind == TraceKind::Scatter)
    info.color = line_color.value_or(marker_color.value_or(cycle_color(index)));
  else
    info.color = marker_color.value_or(cycle_color(index));
  info.horizontal = default_horizontal(info);
  return info;
}

}  // namespace morvane::render
