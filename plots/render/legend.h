#pragma once
// The legend: one entry per trace (per slice for pies), by default to the right of the plot
// area, which gives way to it.

#include <QRectF>
#include <functional>
#include <string>
#include <vector>

#include "plots/render/json_read.h"
#include "plots/render/text.h"

class QPainter;

namespace morvane::render {

struct LegendEntry {
  std::string label;
  std::function<void(QPainter&, QRectF)> symbol;  // paints into the symbol box
  bool faded = false;                             // "legendonly" traces
};

class Legend {
 public:
  Legend(const Json& layout, const TextStyle& global, std::vector<LegendEntry> entries);

  bool empty() const { return entries_.empty(); }
  QSizeF size() const { return size_; }
  // Whether the legend sits outside, right of the plot area (the default place).
  bool outside_right() const { return !explicit_place_; }
  // The top-left corner for a plot area `plot`.
  QPointF place(const QRectF& plot, const QRectF& paper) const;
  void paint(QPainter& painter, QPointF top_left) const;

 private:
  const Json& spec_;
  std::vector<LegendEntry> entries_;
  TextStyle style_, title_style_;
  QStringList title_;
  QSizeF size_;
  bool explicit_place_ = false;
};

}  // namespace morvane::render
