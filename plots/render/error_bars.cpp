/*
 * Reads error bar records and draws them as a stem with optional caps. ErrorBars::read checks the
 * record and settles the style, extent works out the distances for one point in data units, and
 * draw_error_bar takes ends already converted to pixels. NaN marks a missing bar: extent returns
 * it and draw_error_bar skips it.
 */
#include "plots/render/error_bars.h"

#include <QPainter>
#include <cmath>

#include "plots/render/color.h"

namespace morvane::render {

std::optional<ErrorBars> ErrorBars::read(const Json& record, const QColor& trace_color) {
  if (!record.is_object() || !boolean_or(record, "visible", true)) return std::nullopt;
  // extent repeats this default for a missing type, so the two must be changed together.
  const std::string type = text_or(record, "type", member(record, "array").is_array() ? "data" : "percent");
  if (type == "data" && !member(record, "array").is_array()) return std::nullopt;
  // "sqrt" can do without `value` because its length comes from the point itself.
  if (type != "data" && !number(record, "value")) {
    if (type != "sqrt") return std::nullopt;
  }
  ErrorBars bars;
  // Points into the figure's JSON, so the record must outlive the ErrorBars.
  bars.spec = &record;
  bars.color = parse_color(member(record, "color")).value_or(QColor(0x44, 0x44, 0x44));
  (void)trace_color;
  bars.thickness = std::clamp(number_or(record, "thickness", 2), 0.0, 50.0);
  bars.width = std::clamp(number_or(record, "width", 4), 0.0, 100.0);
  return bars;
}

std::pair<double, double> ErrorBars::extent(std::size_t i, double value) const {
  const Json& r = *spec;
  const std::string type = text_or(r, "type", member(r, "array").is_array() ? "data" : "percent");
  // Unless `symmetric` is given, an `arrayminus` array or a numeric `valueminus` makes the bar
  // asymmetric.
  const bool symmetric = boolean_or(r, "symmetric", !member(r, "arrayminus").is_array() &&
                                                       !number(r, "valueminus").has_value());
  auto pick = [&](const char* array_key, const char* value_key) -> double {
    if (type == "data") return number(per_point(member(r, array_key), i)).value_or(NAN);
    const double v = number_or(r, value_key, NAN);
    // The absolute value keeps lengths positive below zero: 10 percent of -50 is 5.
    if (type == "percent") return std::abs(value) * v / 100;
    if (type == "constant") return v;
    if (type == "sqrt") return std::sqrt(std::abs(value));
    return NAN;
  };
  const double above = pick("array", "value");
  const double below = symmetric ? above : pick("arrayminus", "valueminus");
  // Below comes first in the pair, although above is worked out first.
  return {below, above};
}

void draw_error_bar(QPainter& painter, const ErrorBars& bars, double position, double low,
                    double high, bool vertical) {
  if (!std::isfinite(low) || !std::isfinite(high) || bars.thickness <= 0) return;
  painter.save();
  QPen pen(bars.color, bars.thickness);
  // Qt's default square cap would lengthen the stem by half the pen's thickness at both ends.
  pen.setCapStyle(Qt::FlatCap);
  painter.setPen(pen);
  // Swaps the coordinates for horizontal bars, so the stem and caps below are written once for
  // both directions.
  auto point = [&](double along, double across) {
    return vertical ? QPointF(across, along) : QPointF(along, across);
  };
  painter.drawLine(point(low, position), point(high, position));
  if (bars.width > 0) {
    painter.drawLine(point(low, position - bars.width), point(low, position + bars.width));
    painter.drawLine(point(high, position - bars.width), point(high, position + bars.width));
  }
  painter.restore();
}

}  // namespace morvane::render
