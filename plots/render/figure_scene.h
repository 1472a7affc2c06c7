#pragma once
// A figure laid out for painting: its traces turned into artists, its axes with types, ranges
// and pixel places, the plot area left after margins and legend.

#include <QRectF>
#include <QSizeF>
#include <map>
#include <optional>
#include <vector>

#include "plots/render/artist.h"
#include "plots/render/axis_painter.h"
#include "plots/render/legend.h"
#include "plots/render/pie_artist.h"

class QPainter;

namespace morvane::render {

class FigureScene {
 public:
  FigureScene(const Json& figure, QSizeF size);
  void paint(QPainter& painter) const;

  const Axis* axis(const std::string& id) const;
  QRectF plot_area() const { return plot_; }

 private:
  struct Margins { double l = 80, r = 80, t = 100, b = 80; };

  void make_artists(const Json& data);
  void make_axes();
  void set_axis_type_and_categories(Axis& axis) const;
  void prepare_artists();
  void set_ranges();
  void make_legend();
  void place_axes();
  void place_axes_once();
  double anchor_line(const Axis& axis) const;
  // The axis of the other letter that `axis` is drawn against: its anchor, else the one of the
  // same number, else the first; nullptr when there is none.
  const Axis* partner(const Axis& axis) const;
  QRectF panel(const Artist& artist) const;
  void paint_title(QPainter& painter) const;

  const Json& layout_;
  QSizeF size_;
  TextStyle font_;
  Margins margins_;
  Artists artists_;
  std::vector<PieArtist> pies_;
  std::map<std::string, Axis> axes_;
  std::map<std::string, AxisDecor> decor_;
  std::optional<Legend> legend_;
  QRectF plot_;
};

}  // namespace morvane::render
