#pragma once
// Scatter traces: markers, lines (with dashes and step shapes), fills down to zero or closed on
// themselves, per-point texts (kept clear of one another and inside the panel) and error bars.

#include <QPointF>
#include <vector>

#include "plots/render/artist.h"

namespace morvane::render {

class ScatterArtist : public Artist {
 public:
  ScatterArtist(TraceInfo info, const Json& layout);

  void prepare(const Axis& x, const Axis& y) override;
  void extend(Extent& x, Extent& y) const override;
  void paint(QPainter& painter, const Axis& x, const Axis& y) const override;
  Layer layer() const override { return Layer::Scatter; }
  void paint_legend_symbol(QPainter& painter, QRectF box) const override;

 private:
  struct Point {
    double x, y;          // coordinates; NaN breaks a line
    double value_x, value_y;  // data values, for error bars
    std::size_t index;
  };
  bool has(const char* part) const;
  QColor line_color() const;
  QColor marker_color(std::size_t i) const;
  void paint_fill(QPainter& painter, const Axis& x, const Axis& y) const;
  void paint_line(QPainter& painter, const Axis& x, const Axis& y) const;
  void paint_markers(QPainter& painter, const Axis& x, const Axis& y) const;
  void paint_texts(QPainter& painter, const Axis& x, const Axis& y) const;
  void paint_errors(QPainter& painter, const Axis& x, const Axis& y) const;

  std::string mode_;
  const Json& layout_;
  std::vector<Point> points_;
};

}  // namespace morvane::render
