/*
 * Turns a pie trace into a list of slices and paints them as sectors or ring segments with fitted
 * texts. The constructor settles labels, values, colours and order once; `paint` then walks the
 * list, advancing a running angle by each slice's share of the total. The legend entries come from
 * the same list, so they match the pie in order and colour. A slice remembers its index in the
 * input, because sorting breaks the link to the per-point texts. The layout is held by reference
 * and must outlive the artist.
 */
#include "plots/render/pie_artist.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <numbers>

#include "plots/render/color.h"
#include "plots/render/text.h"

namespace morvane::render {

namespace {

// Percentages with three significant digits, as "33.3%", "50%", "5.26%".
std::string percent_text(double share) {
  const double percent = share * 100;
  // Zero has no logarithm, so it must be handled before the digit count.
  if (percent == 0) return "0%";
  // 33.33 has a floored logarithm of 1 and gets one decimal; 5.263 has 0 and gets two; 100 has 2
  // and gets none.
  const int digits = std::max(0, 2 - static_cast<int>(std::floor(std::log10(std::abs(percent)))));
  std::string s = fmt::format("{:.{}f}", percent, digits);
  // Zeros are stripped only after a decimal point; otherwise "100" would shrink to "1".
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s + "%";
}

}  // namespace

PieArtist::PieArtist(TraceInfo info_, const Json& layout, std::size_t first_default_color)
    : info(std::move(info_)), layout_(layout) {
  const auto& labels = elements(info["labels"]);
  const auto& values = elements(info["values"]);
  const Json& colors = member(info["marker"], "colors");
  // Without values, every label gets an equal slice of value 1.
  const std::size_t n = values.empty() ? labels.size() : values.size();
  for (std::size_t i = 0; i < n; ++i) {
    Slice s;
    s.point = i;
    s.label = i < labels.size() ? as_label(labels[i]) : std::to_string(i);
    s.value = values.empty() ? 1 : as_number(values[i]);
    // Unusable values count as zero: they add nothing to the total and draw no sector, but keep
    // their legend entry.
    if (!std::isfinite(s.value) || s.value < 0) s.value = 0;
    // A single colour for the whole trace is ignored here, as it would make the slices
    // indistinguishable. Default colours follow the input position, not the sorted rank, because
    // sorting comes later.
    if (const auto c = parse_color(per_point(colors, i)); c && colors.is_array()) s.color = *c;
    else s.color = pie_cycle_color(first_default_color + i), ++default_colors_;
    slices_.push_back(s);
  }
  // The stable sort keeps equal slices in input order.
  if (boolean_or(*info.json, "sort", true))
    std::stable_sort(slices_.begin(), slices_.end(), [](const Slice& a, const Slice& b) { return a.value > b.value; });
}

std::string PieArtist::slice_text(const Slice& slice, double total) const {
  const std::string textinfo = text_or(*info.json, "textinfo", "percent");
  if (textinfo == "none") return {};
  std::vector<std::string> parts;
  // Parts are found by substring and appear in the fixed order below, so "percent+label" still
  // puts the label first.
  auto wants = [&](const char* part) { return textinfo.find(part) != std::string::npos; };
  if (wants("label")) parts.push_back(slice.label);
  if (wants("text")) parts.push_back(as_label(per_point(info["text"], slice.point)));
  if (wants("value")) parts.push_back(fmt::format("{}", slice.value));
  if (wants("percent")) parts.push_back(percent_text(total > 0 ? slice.value / total : 0));
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : "<br>") + p;
  return out;
}

void PieArtist::paint(QPainter& painter, const QRectF& plot) const {
  if (!info.drawn) return;
  double total = 0;
  for (const Slice& s : slices_) total += s.value;
  // With no positive total there are no shares to draw, and the divisions below would fail.
  if (!(total > 0)) return;

  const Json& domain = info["domain"];
  const auto& dx = elements(member(domain, "x"));
  const auto& dy = elements(member(domain, "y"));
  const double x0 = dx.size() == 2 ? number(dx[0]).value_or(0) : 0, x1 = dx.size() == 2 ? number(dx[1]).value_or(1) : 1;
  const double y0 = dy.size() == 2 ? number(dy[0]).value_or(0) : 0, y1 = dy.size() == 2 ? number(dy[1]).value_or(1) : 1;
  // Domain fractions grow upwards, so the upper bound y1 gives the top edge.
  const QRectF area(plot.left() + x0 * plot.width(), plot.bottom() - y1 * plot.height(),
                    (x1 - x0) * plot.width(), (y1 - y0) * plot.height());
  const double radius = std::min(area.width(), area.height()) / 2;
  if (radius <= 0) return;
  const QPointF center = area.center();
  const QRectF circle(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
  const double hole = std::clamp(number_or(*info.json, "hole", 0), 0.0, 0.99);

  const bool clockwise = text_or(*info.json, "direction", "counterclockwise") == "clockwise";
  const double rotation = number_or(*info.json, "rotation", 0);
  const Json& outline = member(info["marker"], "line");
  const double outline_width = std::clamp(number_or(outline, "width", 0), 0.0, 20.0);
  const QColor outline_color = parse_color(member(outline, "color")).value_or(Qt::white);

  const TextStyle global = text_style(member(layout_, "font"), TextStyle{});
  const TextStyle base_style = text_style(info["textfont"], global);
  const Json& uniform = member(layout_, "uniformtext");
  const double min_size = number_or(uniform, "minsize", 0);
  const bool hide_small = text_or(uniform, "mode", "") == "hide";
  const std::string textposition = text_or(*info.json, "textposition", "auto");

  // Angles in Qt's convention: degrees counterclockwise from three o'clock. As on the
  // interactive page, the first slice lies just right of twelve o'clock either way round.
  const double first_sweep = slices_.empty() ? 0 : 360 * slices_.front().value / total;
  // With a first share of 25%, counterclockwise starts at 0 and sweeps up to 90, while clockwise
  // starts at 90 and sweeps down to 0: the same quarter. Subtracting the rotation turns the pie
  // clockwise in both directions.
  double start = 90 - rotation - (clockwise ? 0 : first_sweep);
  for (const Slice& s : slices_) {
    // The sign carries the direction, so the size checks below use the absolute value.
    const double sweep = 360 * s.value / total * (clockwise ? -1 : 1);
    if (s.value > 0) {
      QPainterPath path;
      path.moveTo(center);
      path.arcTo(circle, start, sweep);
      path.closeSubpath();
      if (hole > 0) {
        QPainterPath inner;
        inner.addEllipse(center, radius * hole, radius * hole);
        path = path.subtracted(inner);
      }
      painter.setPen(outline_width > 0 ? QPen(outline_color, outline_width) : QPen(Qt::NoPen));
      painter.setBrush(with_opacity(s.color, info.opacity));
      painter.drawPath(path);

      const std::string label = slice_text(s, total);
      if (!label.empty() && textposition != "none") {
        const QStringList lines = text_lines(label);
        TextStyle style = text_style(info["insidetextfont"], base_style);
        // A colour set in `insidetextfont` is kept; otherwise the text contrasts with its slice.
        if (!member(info["insidetextfont"], "color").is_string()) style.color = contrasting_text(s.color);
        const double mid = (start + sweep / 2) * std::numbers::pi / 180;
        // A slice filling the circle has its text at the center; others have it at 0.6 of the
        // radius, or midway through the ring, which is 0.7 for a hole of 0.4.
        const double reach = std::abs(sweep) >= 359.9 ? 0 : radius * (hole > 0 ? (1 + hole) / 2 : 0.6);
        const QPointF at(center.x() + reach * std::cos(mid), center.y() - reach * std::sin(mid));
        // Room inside the slice: its chord at that reach and the ring's depth.
        const QSizeF need = text_size(lines, style);
        const double half_angle = std::abs(sweep) / 2 * std::numbers::pi / 180;
        // From a half circle on, the chord would shrink again as the slice grows, so a fixed share
        // of the diameter is used.
        const double across = std::abs(sweep) >= 180 ? 2 * radius * 0.8 : 2 * reach * std::sin(half_angle);
        const double depth = radius * (1 - hole) * (reach > 0 ? 0.75 : 1.6);
        // A quarter slice of radius 100 without a hole offers a chord of about 85 and a depth of
        // 75; text 120 wide and 20 high shrinks to about 0.71 of its size.
        const double shrink = std::min({1.0, across / std::max(need.width(), 1.0), depth / std::max(need.height(), 1.0)});
        style.size *= shrink;
        // Text below size 4 is dropped in any mode; "hide" also drops text shrunk below `minsize`.
        const bool hidden = (hide_small && style.size < min_size) || style.size < 4;
        if (!hidden) draw_text(painter, lines, style, at, HAlign::Center, VAlign::Middle);
      }
    }
    start += sweep;
  }
}

void PieArtist::add_legend_entries(std::vector<LegendEntry>& entries) const {
  if (!info.in_legend) return;
  for (const Slice& s : slices_) {
    const QColor color = with_opacity(s.color, info.opacity);
    // The painter callback captures the colour by value, so it does not depend on the artist still
    // existing.
    entries.push_back({s.label,
                       [color](QPainter& painter, QRectF box) {
                         painter.fillRect(QRectF(box.center().x() - 6, box.center().y() - 6, 12, 12), color);
                       },
                       info.legend_only});
  }
}

}  // namespace morvane::render
