#pragma once
// Box and violin traces, computed from raw values: one box (or violin) per position, the
// position being the trace's x (y when horizontal) values, else `x0`, else the trace name.
// A box trace may instead give each box's summary (q1, median, q3, fences, mean, sd).

#include <vector>

#include "plots/render/artist.h"
#include "plots/render/box_statistics.h"

namespace morvane::render {

class BoxArtist : public Artist {
 public:
  explicit BoxArtist(TraceInfo info);

  const Json& positions(char letter) const override;
  void prepare(const Axis& x, const Axis& y) override;
  void extend(Extent& x, Extent& y) const override;
  void paint(QPainter& painter, const Axis& x, const Axis& y) const override;
  Layer layer() const override { return violin() ? Layer::Violins : Layer::Boxes; }
  void paint_legend_symbol(QPainter& painter, QRectF box) const override;

  bool violin() const { return info.kind == TraceKind::Violin; }
  std::vector<double> position_list() const;
  double width = 0.7;  // across, in position coordinates
  double offset = 0;

 private:
  struct Group {
    double position = 0;          // coordinate on the position axis
    std::vector<double> values;   // data values (finite)
    BoxStatistics stats;
    std::vector<double> grid, density;  // violins: the estimate along the value axis
  };
  QColor line_color() const;
  QColor fill_color() const;
  std::string points_mode() const;
  void prepare_summaries(const Axis& across, const Axis& along);
  void paint_box(QPainter& painter, const Group& group, const Axis& across, const Axis& along,
                 double relative_width) const;
  void paint_violin(QPainter& painter, const Group& group, const Axis& across, const Axis& along) const;
  void paint_points(QPainter& painter, const Group& group, const Axis& across, const Axis& along) const;
  QPointF point(const Axis& across, const Axis& along, double a, double v) const;

  Json name_position_;
  std::vector<Group> groups_;
};

// Widths and group offsets of the box and violin traces of one panel.
void arrange_boxes(const std::vector<BoxArtist*>& traces, const Json& layout);

}  // namespace morvane::render
