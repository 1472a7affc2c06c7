/*
 * Draws scatter traces: area fill, connecting line, error bars, markers and point texts, plus the
 * matching legend symbol. Preparing the artist turns the trace's x and y attributes into a list of
 * points in axis coordinates, and the range and paint steps read that list, so it must be filled
 * before them. Points with a non-finite coordinate stay in the list, and each step skips them or
 * breaks the line there. The mode string decides which of line, markers and text appear.
 */
#include "plots/render/scatter_artist.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "plots/render/color.h"
#include "plots/render/error_bars.h"
#include "plots/render/line_dash.h"
#include "plots/render/markers.h"
#include "plots/render/text.h"

namespace morvane::render {

namespace {

constexpr double default_marker_size = 6;

// A marker's size in pixels; sizes past 500 pixels (or below 0) are held there, so that a
// stray number cannot ask for a marker image larger than any page.
double marker_size(const Json& size) { return std::clamp(number(size).value_or(default_marker_size), 0.0, 500.0); }

QPointF pixel_of(const Axis& x, const Axis& y, double cx, double cy) { return {x.pixel(cx), y.pixel(cy)}; }

}  // namespace

// The body reads `info`, not the parameter `info_`, which has already been moved into the base
// class.
ScatterArtist::ScatterArtist(TraceInfo info_, const Json& layout)
    : Artist(std::move(info_)), layout_(layout) {
  const auto& xs = elements(info["x"]);
  const auto& ys = elements(info["y"]);
  const std::size_t n = std::max(xs.size(), ys.size());
  // Without a mode, short traces show their points and long ones only the line.
  mode_ = text_or(*info.json, "mode", n < 20 ? "lines+markers" : "lines");
}

// A substring search, so "lines+markers" has both of its parts, and a mode such as "none" has no
// part at all.
bool ScatterArtist::has(const char* part) const { return mode_.find(part) != std::string::npos; }

// The line falls back on the marker's colour and then on the trace colour, while markers look to
// the line first, so setting either one colours both.
QColor ScatterArtist::line_color() const {
  return single_color(info["line"]).value_or(single_color(info["marker"]).value_or(info.color));
}

QColor ScatterArtist::marker_color(std::size_t i) const {
  const Json& marker = info["marker"];
  return parse_color(per_point(member(marker, "color"), i))
      .value_or(single_color(info["line"]).value_or(cycle_color(info.index)));
}

void ScatterArtist::prepare(const Axis& x, const Axis& y) {
  // Cleared first, so preparing again replaces the points rather than adding to them.
  points_.clear();
  const Json& xs = info["x"];
  const Json& ys = info["y"];
  const std::size_t n = std::max(elements(xs).size(), elements(ys).size());
  points_.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Json& xv = per_point(xs, i);
    const Json& yv = per_point(ys, i);
    Point p;
    p.index = i;
    // Without an array on one axis the point's index stands in as its position: y = [4, 7, 5]
    // alone is placed at x = 0, 1, 2.
    p.x = xs.is_array() ? x.coordinate(xv) : static_cast<double>(i);
    p.y = ys.is_array() ? y.coordinate(yv) : static_cast<double>(i);
    p.value_x = as_number(xv);
    // The raw number is kept beside the coordinate because error bars add their lengths to the
    // value before it is mapped to the axis.
    p.value_y = as_number(yv);
    points_.push_back(p);
  }
}

void ScatterArtist::extend(Extent& x, Extent& y) const {
  const bool markers_or_text = has("markers") || has("text");
  // Padding is only ever switched on here, so a request already recorded in the extent survives.
  x.padded = x.padded || markers_or_text;
  y.padded = true;
  const std::string fill = text_or(*info.json, "fill", "none");
  // Asks for zero to be in the range, since the fill ends there; the fill still copes with a range
  // that leaves zero out.
  if (fill == "tozeroy") y.to_zero = true;
  if (fill == "tozerox") x.to_zero = true;
  const auto errors = ErrorBars::read(info["error_y"], info.color);
  for (const Point& p : points_) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    x.add(p.x);
    y.add(p.y);
    if (errors) {
      const auto [below, above] = errors->extent(p.index, p.value_y);
      if (std::isfinite(below)) y.add(p.y - below);
      if (std::isfinite(above)) y.add(p.y + above);
    }
  }
}

// The order is the stacking order: the fill lies beneath everything, and texts come last so that
// nothing of this trace covers them.
void ScatterArtist::paint(QPainter& painter, const Axis& x, const Axis& y) const {
  paint_fill(painter, x, y);
  if (has("lines")) paint_line(painter, x, y);
  paint_errors(painter, x, y);
  if (has("markers")) paint_markers(painter, x, y);
  if (has("text")) paint_texts(painter, x, y);
}

void ScatterArtist::paint_fill(QPainter& painter, const Axis& x, const Axis& y) const {
  const std::string fill = text_or(*info.json, "fill", "none");
  if (fill != "tozeroy" && fill != "toself" && fill != "tozerox") return;
  const QColor color = parse_color(info["fillcolor"]).value_or(with_opacity(line_color(), 0.5));
  QPolygonF polygon;
  // Points that cannot be placed are dropped, so the filled area runs straight across a gap even
  // where the line breaks.
  for (const Point& p : points_)
    if (std::isfinite(p.x) && std::isfinite(p.y)) polygon << pixel_of(x, y, p.x, p.y);
  if (polygon.size() < 2) return;
  if (fill == "tozeroy") {
    // Zero is held inside the visible range: with an axis from 10 to 50 the fill ends at 10. The
    // min and max are needed because a reversed axis has `low` above `high`, which clamp does not
    // accept.
    const double zero = y.pixel(std::clamp(0.0, std::min(y.low, y.high), std::max(y.low, y.high)));
    // Two corners on the base line, under the last and then the first point, complete the outline
    // in drawing order. "toself" adds none, as drawing a polygon joins its last point to its
    // first.
    polygon << QPointF(polygon.back().x(), zero) << QPointF(polygon.front().x(), zero);
  } else if (fill == "tozerox") {
    const double zero = x.pixel(std::clamp(0.0, std::min(x.low, x.high), std::max(x.low, x.high)));
    polygon << QPointF(zero, polygon.back().y()) << QPointF(zero, polygon.front().y());
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(with_opacity(color, info.opacity));
  painter.drawPolygon(polygon);
}

void ScatterArtist::paint_line(QPainter& painter, const Axis& x, const Axis& y) const {
  const Json& line = info["line"];
  const double width = std::clamp(number_or(line, "width", 2), 0.0, 100.0);
  if (width <= 0) return;
  const std::string shape = text_or(line, "shape", "linear");
  const bool connect_gaps = boolean_or(*info.json, "connectgaps", false);
  QPainterPath path;
  // Tells whether a stretch of line is under way; when false, the next finite point starts a new
  // one instead of being joined to `last`.
  bool open = false;
  QPointF last;
  for (const Point& p : points_) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      // With `connectgaps` the stretch stays open and `last` still holds the point before the gap,
      // so the next finite point is joined to it.
      if (!connect_gaps) open = false;
      continue;
    }
    const QPointF at = pixel_of(x, y, p.x, p.y);
    if (!open) {
      path.moveTo(at);
      open = true;
    } else if (shape == "hv") {
      // Across first, then up or down: from (10, 50) to (30, 20) the corner is at (30, 50). The
      // "vh" case below puts it at (10, 20).
      path.lineTo(at.x(), last.y());
      path.lineTo(at);
    } else if (shape == "vh") {
      path.lineTo(last.x(), at.y());
      path.lineTo(at);
    } else if (shape == "hvh") {
      // The step falls halfway: from (10, 50) to (30, 20) the line turns at (20, 50) and (20, 20).
      const double mid = (last.x() + at.x()) / 2;
      path.lineTo(mid, last.y());
      path.lineTo(mid, at.y());
      path.lineTo(at);
    } else {
      // Any other shape name also gives straight segments.
      path.lineTo(at);
    }
    last = at;
  }
  QPen pen(with_opacity(line_color(), info.opacity), width);
  pen.setJoinStyle(Qt::RoundJoin);
  pen.setCapStyle(Qt::RoundCap);
  // Must follow the pen's width, which the dash pattern relies on.
  apply_dash(pen, member(line, "dash"));
  painter.setPen(pen);
  // The fill step leaves its brush on the painter, and drawing a path fills it too, so without
  // this the area between line and chord would be coloured.
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(path);
}

void ScatterArtist::paint_markers(QPainter& painter, const Axis& x, const Axis& y) const {
  const Json& marker = info["marker"];
  const Json& outline = member(marker, "line");
  const Json& sizes = member(marker, "size");
  const Json& symbols = member(marker, "symbol");
  const Json& opacities = member(marker, "opacity");
  const bool uniform = !sizes.is_array() && !symbols.is_array();
  // Built once for all points. When size or symbol is a list this shape goes unused, and the loop
  // below builds one per point.
  const MarkerShape shared = marker_shape(symbols, marker_size(sizes));
  const bool uniform_look = uniform && !member(marker, "color").is_array() && !opacities.is_array() &&
                            !member(outline, "color").is_array() && !member(outline, "width").is_array();
  // Stamping needs every attribute to be a single value and the target to be an image. On other
  // devices, such as vector files, markers are drawn as paths.
  if (uniform_look && painter.device() && painter.device()->devType() == QInternal::Image) {
    // Many equal markers on an image: paint one and stamp it.
    MarkerStyle style;
    // Index 0 serves for all points, because the colour is known not to be a list here.
    style.fill = with_opacity(marker_color(0), number(opacities).value_or(1) * info.opacity);
    style.outline_width = std::clamp(number(member(outline, "width")).value_or(0), 0.0, 50.0);
    style.outline = with_opacity(parse_color(member(outline, "color")).value_or(QColor(0x44, 0x44, 0x44)),
                                 number(opacities).value_or(1) * info.opacity);
    std::vector<QPointF> at;
    at.reserve(points_.size());
    for (const Point& p : points_)
      if (std::isfinite(p.x) && std::isfinite(p.y)) at.push_back(pixel_of(x, y, p.x, p.y));
    stamp_markers(painter, shared, style, at);
    return;
  }
  for (const Point& p : points_) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    // Lists are read by the point's index in the trace, so skipped points do not shift the sizes,
    // colours or symbols of later ones.
    const double size = marker_size(per_point(sizes, p.index));
    const MarkerShape shape = uniform ? shared : marker_shape(per_point(symbols, p.index), size);
    const double opacity = number(per_point(opacities, p.index)).value_or(1) * info.opacity;
    MarkerStyle style;
    style.fill = with_opacity(marker_color(p.index), opacity);
    style.outline_width = std::clamp(number(per_point(member(outline, "width"), p.index)).value_or(0), 0.0, 50.0);
    style.outline = with_opacity(
        parse_color(per_point(member(outline, "color"), p.index)).value_or(QColor(0x44, 0x44, 0x44)), opacity);
    draw_marker(painter, shape, pixel_of(x, y, p.x, p.y), style);
  }
}

namespace {

// An anchor in pixels and the alignment of the text relative to it; measuring and drawing use the
// same three values, so the box tested is the box drawn.
struct TextPlace {
  QPointF anchor;
  HAlign h;
  VAlign v;
};

// A point's text at a plotly text position ("top left", "middle right", ...), `gap` pixels
// from the point's centre on the sides it names.
TextPlace text_place(const std::string& where, QPointF point, double gap) {
  TextPlace place{point, HAlign::Center, VAlign::Middle};
  // The alignment is the opposite of the side named, so that the text grows away from the point.
  // For "top right" at (100, 50) with a gap of 5, the anchor is (105, 45) and the text's bottom
  // left corner sits there.
  if (where.rfind("top", 0) == 0) place.v = VAlign::Bottom, place.anchor.ry() -= gap;
  if (where.rfind("bottom", 0) == 0) place.v = VAlign::Top, place.anchor.ry() += gap;
  if (where.find("left") != std::string::npos) place.h = HAlign::Right, place.anchor.rx() -= gap;
  if (where.find("right") != std::string::npos) place.h = HAlign::Left, place.anchor.rx() += gap;
  return place;
}

// Where a text goes when its own position is taken: the other side first, then the corners.
constexpr std::array<const char*, 9> kFallbackPlaces{"middle right", "middle left", "top right",
                                                     "bottom right", "top left",    "bottom left",
                                                     "top center",   "bottom center", "middle center"};

}  // namespace

// Close values of neighbouring points would print on one another, and a text at the panel's
// edge would be cut off: a text that meets an earlier one or leaves the panel moves to the
// first free place around its point, and is left out when there is none, so the texts shown
// stay readable.
void ScatterArtist::paint_texts(QPainter& painter, const Axis& x, const Axis& y) const {
  const TextStyle global = text_style(member(layout_, "font"), TextStyle{});
  const TextStyle style = text_style(info["textfont"], global);
  const Json& texts = info["text"];
  const Json& positions = info["textposition"];
  const double size = marker_size(member(info["marker"], "size"));
  // Clears the marker's edge by 2 pixels: size 10 gives a gap of 7. Without markers, texts are
  // placed right at the point.
  const double gap = has("markers") ? size / 2 + 2 : 0;
  // Normalized because the low end of an axis may have the larger pixel value, as when y runs
  // upwards, and a rectangle of negative height would not test properly.
  const QRectF panel = QRectF(QPointF(x.pixel_low, y.pixel_low), QPointF(x.pixel_high, y.pixel_high)).normalized();
  // Boxes of the texts drawn so far in this call. Earlier points win their place, and texts of
  // other traces are not considered.
  std::vector<QRectF> taken;
  for (const Point& p : points_) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    const Json& label = per_point(texts, p.index);
    if (label.is_null()) continue;
    const std::string asked = per_point(positions, p.index).is_string()
                                  ? per_point(positions, p.index).get<std::string>()
                                  : "middle center";
    const QStringList lines = text_lines(as_label(label));
    const QPointF point = pixel_of(x, y, p.x, p.y);
    const auto fits = [&](const TextPlace& place) {
      const QRectF box = text_box(lines, style, place.anchor, place.h, place.v);
      if (!panel.contains(box)) return false;
      return std::none_of(taken.begin(), taken.end(), [&](const QRectF& other) { return other.intersects(box); });
    };
    std::optional<TextPlace> chosen;
    if (const TextPlace own = text_place(asked, point, gap); fits(own)) chosen = own;
    // Once a place is chosen the remaining turns do nothing, so the order of the list is the order
    // of preference.
    for (const char* where : kFallbackPlaces)
      if (!chosen && fits(text_place(where, point, gap))) chosen = text_place(where, point, gap);
    if (!chosen) continue;
    // The box is recorded with the place really used, which may differ from the one asked for, so
    // that later texts avoid it.
    taken.push_back(text_box(lines, style, chosen->anchor, chosen->h, chosen->v));
    draw_text(painter, lines, style, chosen->anchor, chosen->h, chosen->v);
  }
}

void ScatterArtist::paint_errors(QPainter& painter, const Axis& x, const Axis& y) const {
  const auto errors = ErrorBars::read(info["error_y"], info.color);
  if (!errors) return;
  for (const Point& p : points_) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    const auto [below, above] = errors->extent(p.index, p.value_y);
    // Lengths are applied to the value and the result is then mapped, so the bar's ends follow the
    // axis scale. A non-finite side counts as 0: value 10 with 2 below and nothing finite above
    // gives a bar from 8 to 10.
    const double low = y.coordinate(p.value_y - (std::isfinite(below) ? below : 0));
    const double high = y.coordinate(p.value_y + (std::isfinite(above) ? above : 0));
    // Error bars are not drawn on category or date axes.
    if (y.type == AxisType::Category || y.type == AxisType::Date) continue;
    draw_error_bar(painter, *errors, x.pixel(p.x), y.pixel(low), y.pixel(high), true);
  }
}

// Repeats the layers of the plot in the same order, within 30 pixels around the box's centre. A
// trace showing only text paints nothing here.
void ScatterArtist::paint_legend_symbol(QPainter& painter, QRectF box) const {
  const std::string fill = text_or(*info.json, "fill", "none");
  const QPointF center = box.center();
  if (fill == "toself" || fill == "tozeroy" || fill == "tozerox") {
    const QColor color = parse_color(info["fillcolor"]).value_or(with_opacity(line_color(), 0.5));
    painter.fillRect(QRectF(center.x() - 15, center.y() - 5, 30, 10), with_opacity(color, info.opacity));
  }
  if (has("lines")) {
    const Json& line = info["line"];
    // Held to 5 pixels so that a thick line still fits its legend row; width 0 leaves the line
    // out, as in the plot.
    const double width = std::clamp(number_or(line, "width", 2), 0.0, 5.0);
    if (width > 0) {
      QPen pen(with_opacity(line_color(), info.opacity), width);
      apply_dash(pen, member(line, "dash"));
      painter.setPen(pen);
      painter.drawLine(QPointF(center.x() - 15, center.y()), QPointF(center.x() + 15, center.y()));
    }
  }
  if (has("markers")) {
    const Json& marker = info["marker"];
    // Lists are represented by their first entry, and the size is held between 2 and 16: a marker
    // of 40 pixels appears as 16, one of 1 pixel as 2.
    const double size = std::clamp(number(per_point(member(marker, "size"), 0)).value_or(default_marker_size), 2.0, 16.0);
    MarkerStyle style;
    // The style's outline width stays 0, so filled symbols appear here without the outline they
    // may have in the plot.
    style.fill = with_opacity(marker_color(0), number(per_point(member(marker, "opacity"), 0)).value_or(1) * info.opacity);
    draw_marker(painter, marker_shape(per_point(member(marker, "symbol"), 0), size), center, style);
  }
}

}  // namespace morvane::render
