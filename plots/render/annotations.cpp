/*
 * Draws the texts listed in a layout's "annotations". Each coordinate is resolved on its own,
 * either as a share of the plot rectangle or through the caller's axis callback, so one text may
 * mix the two. Entries that are hidden, have no text or cannot be placed are skipped.
 */
#include "plots/render/annotations.h"

#include <cmath>

namespace morvane::render {

namespace {

// A paper position (0 to 1 across the plot area, possibly outside it) or an axis value.
double pixel_along(const Json& annotation, char letter, const QRectF& plot, const AxisPixel& axis_pixel) {
  const char key[2] = {letter, '\0'};
  const Json& value = member(annotation, key);
  const std::string ref = text_or(annotation, letter == 'x' ? "xref" : "yref", std::string(1, letter));
  if (ref.rfind("paper", 0) == 0) {
    // A missing or non-numeric share falls back to the middle of the plot area.
    const double share = number(value).value_or(0.5);
    // Pixel y grows downwards, so a y share counts up from the bottom edge: with top 20 and height
    // 200, a share of 0.25 lands at 220 - 50 = 170.
    return letter == 'x' ? plot.left() + share * plot.width() : plot.bottom() - share * plot.height();
  }
  return axis_pixel(ref, value);
}

HAlign horizontal(const Json& annotation) {
  const std::string anchor = text_or(annotation, "xanchor", "auto");
  if (anchor == "left") return HAlign::Left;
  if (anchor == "right") return HAlign::Right;
  return HAlign::Center;
}

// The figure format's "bottom" anchor puts the text's bottom at the point.
VAlign vertical(const Json& annotation) {
  const std::string anchor = text_or(annotation, "yanchor", "auto");
  if (anchor == "top") return VAlign::Top;
  if (anchor == "bottom") return VAlign::Bottom;
  return VAlign::Middle;
}

}  // namespace

void paint_annotations(QPainter& painter, const Json& layout, const TextStyle& global, const QRectF& plot,
                       const AxisPixel& axis_pixel) {
  for (const Json& annotation : elements(member(layout, "annotations"))) {
    if (!boolean_or(annotation, "visible", true)) continue;
    const auto content = text(annotation, "text");
    if (!content || content->empty()) continue;
    const double x = pixel_along(annotation, 'x', plot, axis_pixel);
    const double y = pixel_along(annotation, 'y', plot, axis_pixel);
    // The axis callback answers NaN for an unknown axis or an unplaceable value.
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    const TextStyle style = text_style(member(annotation, "font"), global);
    draw_text(painter, text_lines(*content), style, QPointF(x, y), horizontal(annotation), vertical(annotation),
              number_or(annotation, "textangle", 0));
  }
}

}  // namespace morvane::render
