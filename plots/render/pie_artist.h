#pragma once
// Pie traces: slices sorted by size (unless `sort` is false), counterclockwise from twelve
// o'clock, with label/percent/value texts inside that hide when they do not fit.

#include <QColor>
#include <QRectF>
#include <string>
#include <vector>

#include "plots/render/legend.h"
#include "plots/render/trace_info.h"

class QPainter;

namespace morvane::render {

class PieArtist {
 public:
  PieArtist(TraceInfo info, const Json& layout, std::size_t first_default_color);

  // Paints into the plot area `plot`, within the trace's domain.
  void paint(QPainter& painter, const QRectF& plot) const;
  void add_legend_entries(std::vector<LegendEntry>& entries) const;
  std::size_t default_colors_used() const { return default_colors_; }

  TraceInfo info;

 private:
  struct Slice {
    std::string label;
    double value = 0;
    QColor color;
    std::size_t point = 0;  // index in the trace's arrays
  };
  std::string slice_text(const Slice& slice, double total) const;

  const Json& layout_;
  std::vector<Slice> slices_;
  std::size_t default_colors_ = 0;
};

}  // namespace morvane::render
