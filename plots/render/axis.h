#pragma once
// One cartesian axis: its type, categories, range and the mapping from data values to pixels.
// Coordinates are what the range is measured in: numbers on linear axes, log10 of the value on
// log axes, category indices on category axes, milliseconds on date axes.

#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "plots/render/json_read.h"
#include "plots/render/ticks.h"

namespace morvane::render {

enum class AxisType { Linear, Log, Category, Date };

// Data extent a trace asks an axis to show.
struct Extent {
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();
  bool to_zero = false;  // bars and fills down to zero: show 0, no padding on that side
  bool padded = false;   // leave 5% room at the ends
  void add(double v) {
    if (v < low) low = v;
    if (v > high) high = v;
  }
  bool empty() const { return !(high >= low); }
};

struct Axis {
  char letter = 'x';
  std::string id = "x";   // as traces name it: "x", "x2", ...
  const Json* spec = nullptr;  // the layout record, possibly null
  AxisType type = AxisType::Linear;
  std::vector<std::string> categories;
  std::unordered_map<std::string, double> category_index;
  double low = 0, high = 1;                // range in coordinates
  double pixel_low = 0, pixel_high = 100;  // pixels of low and high
  bool visible = true;
  std::vector<Tick> ticks;

  const Json& operator[](const char* key) const { return member(*spec, key); }

  // The coordinate of a data value (NaN when it cannot be placed).
  double coordinate(const Json& value) const;
  // The coordinate of a number given in data units (log10 on log axes).
  double coordinate(double value) const;
  // The pixel of a coordinate; coordinates far outside the range are clamped.
  double pixel(double coordinate) const;
  double length() const { return std::abs(pixel_high - pixel_low); }
  // Registers a category value (category axes only), keeping first-seen order.
  void add_category(const std::string& label);
};

// The axis type implied by values when the layout does not fix it.
AxisType detect_type(const Json& values);

// Layout key of an axis id: "x" -> "xaxis", "y3" -> "yaxis3".
std::string axis_key(const std::string& id);

// Sets `low`/`high` from the layout's `range` or, where unset, from the extents.
void set_range(Axis& axis, const std::vector<Extent>& extents);

// Fills `ticks` for the current range and pixel length.
void make_ticks(Axis& axis);

}  // namespace morvane::render
