#include "plots/render/font_scale.h"

#include <algorithm>
#include <string_view>

namespace morvane::render {

namespace {

constexpr double kDefaultFontSize = 12;  // what text_style() starts from

bool is_font_key(std::string_view key) { return key.size() >= 4 && key.substr(key.size() - 4) == "font"; }

bool is_size(const Json& value) { return value.is_number() && value.get<double>() > 0; }

// Calls visit(size) on every positive number that sizes a font: the "size" of any member named
// "...font", a number or an array of numbers. `Node` is Json or const Json.
template <class Node, class Visit>
void for_each_font_size(Node& node, const Visit& visit) {
  if (node.is_array()) {
    for (auto& element : node) for_each_font_size(element, visit);
    return;
  }
  if (!node.is_object()) return;
  for (auto& [key, value] : node.items()) {
    if (is_font_key(key) && value.is_object()) {
      if (auto size = value.find("size"); size != value.end()) {
        if (is_size(*size)) visit(*size);
        if (size->is_array())
          for (auto& s : *size)
            if (is_size(s)) visit(s);
      }
    }
    for_each_font_size(value, visit);
  }
}

}  // namespace

double smallest_font_size(const Json& figure) {
  // Text without a size of its own builds on the layout font, which defaults to 12.
  const Json& base_size = member(member(member(figure, "layout"), "font"), "size");
  double smallest = is_size(base_size) ? base_size.get<double>() : kDefaultFontSize;
  for_each_font_size(figure, [&](const Json& size) { smallest = std::min(smallest, size.get<double>()); });
  return smallest;
}

double font_factor(const Json& figure, double inches_per_pixel) {
  if (!(inches_per_pixel > 0)) return 1;
  const double keep_points = 1 / (inches_per_pixel * kLayoutPixelsPerInch);
  const double smallest_points = smallest_font_size(figure) * inches_per_pixel * kPointsPerInch;
  return std::max(keep_points, kMinimumFontPoints / smallest_points);
}

void scale_fonts(Json& figure, double factor) {
  if (!figure.is_object() || !(factor > 0) || factor == 1) return;
  Json& layout = figure["layout"];
  if (!layout.is_object()) layout = Json::object();
  Json& base = layout["font"];
  if (!base.is_object()) base = Json::object();
  if (!is_size(member(base, "size"))) base["size"] = kDefaultFontSize;
  for_each_font_size(figure, [factor](Json& size) { size = size.get<double>() * factor; });
}

}  // namespace morvane::render
