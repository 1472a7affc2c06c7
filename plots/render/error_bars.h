#pragma once
// Error bars (`error_y`, `error_x`): "data" arrays (symmetric or with `arrayminus`),
// "percent", "constant" and "sqrt" kinds, hidden with `visible: false`.

#include <QColor>
#include <optional>
#include <utility>

#include "plots/render/json_read.h"

class QPainter;

namespace morvane::render {

struct ErrorBars {
  const Json* spec = nullptr;
  QColor color;
  double thickness = 2;
  double width = 4;  // half-length of the caps in pixels

  // Reads a record; nothing when absent or hidden.
  static std::optional<ErrorBars> read(const Json& record, const QColor& trace_color);

  // Distances below and above `value` for point i (NaN when the point has none).
  std::pair<double, double> extent(std::size_t i, double value) const;
};

// Draws one error bar along the value direction from `low` to `high` pixels at `position`.
void draw_error_bar(QPainter& painter, const ErrorBars& bars, double position, double low,
                    double high, bool vertical);

}  // namespace morvane::render
