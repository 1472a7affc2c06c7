#pragma once
// A trace ready to be drawn: it tells the axes what it puts on them, turns its data into axis
// coordinates, reports the extent it needs and paints itself and its legend symbol.

#include <QRectF>
#include <memory>
#include <vector>

#include "plots/render/axis.h"
#include "plots/render/trace_info.h"

class QPainter;

namespace morvane::render {

// Drawing layers within a panel, bottom to top, as the interactive page stacks them.
enum class Layer { Bars = 0, Violins = 1, Boxes = 2, Scatter = 3 };

class Artist {
 public:
  explicit Artist(TraceInfo info) : info(std::move(info)) {}
  virtual ~Artist() = default;
  Artist(const Artist&) = delete;
  Artist& operator=(const Artist&) = delete;

  // Values this trace places along the x-axis ('x') or y-axis ('y'), for the axis type and its
  // categories.
  virtual const Json& positions(char letter) const;
  virtual void prepare(const Axis& x, const Axis& y) = 0;
  virtual void extend(Extent& x, Extent& y) const = 0;
  virtual void paint(QPainter& painter, const Axis& x, const Axis& y) const = 0;
  virtual Layer layer() const = 0;
  virtual void paint_legend_symbol(QPainter& painter, QRectF box) const = 0;

  TraceInfo info;
};

using Artists = std::vector<std::unique_ptr<Artist>>;

}  // namespace morvane::render
