/*
 * Works out how much room an axis's labels and title take, then paints the axis with the same
 * figures. An axis needs its range, pixel ends and ticks before plan_axis, which measures the
 * labels and settles their angle, stride and depth in an AxisDecor. clear_corner may then widen
 * the x axis's label gap, so depth() gives the final room only after it. paint_grid needs no decor
 * and goes under the traces; paint_axis reads the decor and goes over them. The functions
 * dereference axis.spec, so it must point at a value.
 */
#include "plots/render/axis_painter.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "plots/render/color.h"

namespace morvane::render {

namespace {

constexpr double title_gap = 10;  // between labels and the axis title
const QColor default_axis_color(0x44, 0x44, 0x44);

QColor axis_color(const Axis& axis) { return parse_color(axis["color"]).value_or(default_axis_color); }

// Smallest pixel distance between neighbouring ticks. With fewer than two ticks it stays infinite,
// so a lone label is neither turned nor thinned for want of room.
double tick_spacing(const Axis& axis) {
  double spacing = INFINITY;
  for (std::size_t i = 1; i < axis.ticks.size(); ++i)
    spacing = std::min(spacing, std::abs(axis.pixel(axis.ticks[i].position) - axis.pixel(axis.ticks[i - 1].position)));
  return spacing;
}

// The layout may give the title as a plain string or as a record with a "text" member.
std::string title_text(const Axis& axis) {
  const Json& title = axis["title"];
  if (title.is_string()) return title.get<std::string>();
  return text_or(title, "text", "");
}

// Every how many ticks a label goes where labels `needed` pixels deep stand `spacing` apart.
// Ticks that stand on one another (a spacing of zero) leave one label, not an endless stride.
std::size_t label_stride(double needed, double spacing, std::size_t ticks) {
  if (!(spacing < needed)) return 1;
  const std::size_t all = std::max<std::size_t>(ticks, 1);
  const double stride = spacing > 0 ? std::ceil(needed / spacing) : INFINITY;
  // Compared as doubles before the cast, because converting infinity or a huge value to an integer
  // is undefined. Labels needing 22 pixels at a spacing of 8 give 2.75, rounded up to every 3rd;
  // with only 2 ticks the result is 2, which leaves the first label.
  return stride < static_cast<double>(all) ? static_cast<std::size_t>(stride) : all;
}

}  // namespace

// Must add up the same parts as `reach` in paint_axis, or the title would not end where the
// reserved room does. The title's height counts on a y axis too, since it is drawn turned by 90
// degrees.
double AxisDecor::depth() const {
  double d = tick_length + (show_labels ? label_gap + label_depth : 0);
  if (!title.isEmpty()) d += title_gap + text_size(title, title_style).height();
  return d;
}

AxisDecor plan_axis(const Axis& axis, const TextStyle& global) {
  AxisDecor decor;
  const QColor color = axis_color(axis);
  TextStyle colored = global;
  // Texts take the axis colour only if the layout sets one; otherwise they keep the global text
  // colour, while lines and ticks fall back to the default grey.
  if (axis["color"].is_string()) colored.color = color;
  decor.tick_style = text_style(axis["tickfont"], colored);
  TextStyle title_base = colored;
  title_base.size = global.size + 2;
  decor.title_style = text_style(member(axis["title"], "font"), title_base);
  decor.title = text_lines(title_text(axis));
  // A single empty line counts as no title, so depth() reserves neither gap nor height for it.
  if (decor.title.size() == 1 && decor.title[0].isEmpty()) decor.title.clear();
  decor.show_labels = boolean_or(*axis.spec, "showticklabels", true);
  const std::string ticks = text_or(*axis.spec, "ticks", "");
  decor.tick_length = ticks == "outside" ? std::clamp(number_or(*axis.spec, "ticklen", 5), 0.0, 50.0) : 0;
  const std::string side = text_or(*axis.spec, "side", "");
  decor.far_side = side == (axis.letter == 'x' ? "top" : "right");
  if (!decor.show_labels || axis.ticks.empty()) {
    decor.label_depth = 0;
    return decor;
  }

  double widest = 0, tallest = 0;
  for (const Tick& t : axis.ticks) {
    const QSizeF s = text_size(text_lines(t.label), decor.tick_style);
    widest = std::max(widest, s.width());
    tallest = std::max(tallest, s.height());
  }
  const double spacing = tick_spacing(axis);
  const auto fixed_angle = number(*axis.spec, "tickangle");
  if (axis.letter == 'y') {
    // Labels on a y axis stack along it, so their height, with a tenth to spare, decides the
    // thinning.
    decor.stride = label_stride(tallest * 1.1, spacing, axis.ticks.size());
    decor.angle = fixed_angle.value_or(0);
    decor.label_depth = decor.angle == 0 ? widest : std::abs(std::sin(decor.angle * std::numbers::pi / 180)) * tallest + std::abs(std::cos(decor.angle * std::numbers::pi / 180)) * widest;
    return decor;
  }
  // An angle fixed by the layout is kept as given, and the stride stays 1.
  if (fixed_angle) {
    decor.angle = *fixed_angle;
  } else if (widest + 6 <= spacing) {
    // With labels 50 wide and 12 high: a spacing of 60 leaves them level (56 fits), 40 turns them
    // by 30 degrees (13.8 is within 20), 20 stands them upright, and 10 also shows only every 2nd,
    // as 13.2 / 10 rounds up to 2.
    decor.angle = 0;
  } else if (tallest * 1.15 <= spacing * 0.5) {
    decor.angle = -30;
  } else {
    decor.angle = -90;
    decor.stride = label_stride(tallest * 1.1, spacing, axis.ticks.size());
  }
  const double radians = std::abs(decor.angle) * std::numbers::pi / 180;
  // Height of the turned text box: 50 by 12 at 30 degrees reaches 25 + 10.4 = 35.4 pixels.
  decor.label_depth = std::sin(radians) * widest + std::cos(radians) * tallest;
  return decor;
}

void clear_corner(AxisDecor& x_decor, const Axis& x, double x_line, const Axis& y, const AxisDecor& y_decor,
                  double y_line) {
  if (x_decor.far_side || y_decor.far_side || !x_decor.show_labels || !y_decor.show_labels) return;
  if (x.ticks.empty() || y.ticks.empty() || y_decor.angle != 0) return;
  // How far the shown y labels reach below the x axis line (pixels grow downwards).
  double overhang = 0;
  // Steps by the stride as paint_axis does, so only labels that are drawn count.
  for (std::size_t i = 0; i < y.ticks.size(); i += y_decor.stride) {
    const double half = text_size(text_lines(y.ticks[i].label), y_decor.tick_style).height() / 2;
    overhang = std::max(overhang, y.pixel(y.ticks[i].position) + half - x_line);
  }
  if (overhang <= 0) return;
  // How far the first shown x label reaches left of its tick: half its width when level,
  // all of it when turned to end at the tick.
  const Tick* first = &x.ticks.front();
  // Searched by pixel, not by index, because on a reversed axis the leftmost tick is not the
  // first.
  for (std::size_t i = 0; i < x.ticks.size(); i += x_decor.stride)
    if (x.pixel(x.ticks[i].position) < x.pixel(first->position)) first = &x.ticks[i];
  const double width = text_size(text_lines(first->label), x_decor.tick_style).width();
  const double reach = x_decor.angle == 0 ? width / 2 : width;
  const double y_labels_end = y_line - y_decor.tick_length - y_decor.label_gap;
  // The x label starts to the right of where the y labels end, so they cannot meet and nothing
  // moves.
  if (x.pixel(first->position) - reach >= y_labels_end) return;
  // The tick length already moves the labels down, so it is taken off. An overhang of 7 without
  // ticks raises the gap from 4 to 9; with ticks of 5 the gap of 4 is enough.
  x_decor.label_gap = std::max(x_decor.label_gap, overhang + 2 - x_decor.tick_length);
}

void paint_grid(QPainter& painter, const Axis& axis, double across_from, double across_to) {
  const Json& spec = *axis.spec;
  if (!axis.visible) return;
  if (boolean_or(spec, "showgrid", true)) {
    const QColor color = parse_color(member(spec, "gridcolor")).value_or(QColor(0xee, 0xee, 0xee));
    const double width = std::clamp(number_or(spec, "gridwidth", 1), 0.0, 20.0);
    // Qt draws a pen of width 0 as a one-pixel line, so a zero width has to skip the drawing.
    if (width > 0) {
      QPen pen(color, width);
      // Qt's default square cap would carry each line half its width past the panel edge.
      pen.setCapStyle(Qt::FlatCap);
      painter.setPen(pen);
      for (const Tick& t : axis.ticks) {
        const double p = axis.pixel(t.position);
        if (axis.letter == 'x') painter.drawLine(QPointF(p, across_from), QPointF(p, across_to));
        else painter.drawLine(QPointF(across_from, p), QPointF(across_to, p));
      }
    }
  }
  const bool zeroline = boolean_or(spec, "zeroline", boolean_or(spec, "showgrid", true));
  const double low = std::min(axis.low, axis.high), high = std::max(axis.low, axis.high);
  // Only on a linear axis does coordinate 0 mean the value 0; on a log axis it is the value 1. A
  // zero exactly at an end of the range gets no line.
  if (zeroline && axis.type == AxisType::Linear && low < 0 && high > 0) {
    const QColor color = parse_color(member(spec, "zerolinecolor")).value_or(default_axis_color);
    painter.setPen(QPen(color, std::clamp(number_or(spec, "zerolinewidth", 1), 0.0, 20.0)));
    const double p = axis.pixel(0);
    if (axis.letter == 'x') painter.drawLine(QPointF(p, across_from), QPointF(p, across_to));
    else painter.drawLine(QPointF(across_from, p), QPointF(across_to, p));
  }
}

void paint_axis(QPainter& painter, const Axis& axis, const AxisDecor& decor, double line) {
  if (!axis.visible) return;
  const Json& spec = *axis.spec;
  const bool x = axis.letter == 'x';
  const double outward = decor.far_side ? -1 : (x ? 1 : -1) * 1.0;
  // Direction away from the panel in pixels, which grow downwards: +1 for a bottom or right axis,
  // -1 for a top or left one.
  const double sign = x ? (decor.far_side ? -1 : 1) : (decor.far_side ? 1 : -1);
  (void)outward;
  // Swaps the coordinates for a y axis, so the line and tick code below serves both directions.
  auto at = [&](double along, double across) { return x ? QPointF(along, across) : QPointF(across, along); };

  if (boolean_or(spec, "showline", false)) {
    const double width = std::clamp(number_or(spec, "linewidth", 1), 0.0, 20.0);
    QPen pen(parse_color(member(spec, "linecolor")).value_or(axis_color(axis)), width);
    // Reaches half a width past both ends, which fills the corner where the x and y lines meet.
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    painter.drawLine(at(axis.pixel_low, line), at(axis.pixel_high, line));
  }
  if (decor.tick_length > 0) {
    QPen pen(parse_color(member(spec, "tickcolor")).value_or(axis_color(axis)),
             std::clamp(number_or(spec, "tickwidth", 1), 0.0, 20.0));
    painter.setPen(pen);
    // Ticks ignore the stride: a tick whose label is thinned out still gets its mark.
    for (const Tick& t : axis.ticks) {
      const double p = axis.pixel(t.position);
      painter.drawLine(at(p, line), at(p, line + sign * decor.tick_length));
    }
  }
  if (decor.show_labels) {
    const double offset = line + sign * (decor.tick_length + decor.label_gap);
    // The stride must be at least 1 or this loop would not end; label_stride keeps to that.
    for (std::size_t i = 0; i < axis.ticks.size(); i += decor.stride) {
      const Tick& t = axis.ticks[i];
      const QStringList lines = text_lines(t.label);
      const double p = axis.pixel(t.position);
      if (x) {
        if (decor.angle == 0) {
          draw_text(painter, lines, decor.tick_style, QPointF(p, offset), HAlign::Center,
                    decor.far_side ? VAlign::Bottom : VAlign::Top);
        } else {
          // Turned labels end at their tick.
          draw_text(painter, lines, decor.tick_style, QPointF(p, offset),
                    decor.angle < 0 ? HAlign::Right : HAlign::Left, VAlign::Middle, decor.angle);
        }
      } else {
        // Right-aligned labels end at `offset`, the same edge that clear_corner takes as the end
        // of the y labels.
        draw_text(painter, lines, decor.tick_style, QPointF(offset, p),
                  decor.far_side ? HAlign::Left : HAlign::Right, VAlign::Middle, decor.angle);
      }
    }
  }
  if (!decor.title.isEmpty()) {
    const double middle = (axis.pixel_low + axis.pixel_high) / 2;
    const double reach = decor.tick_length + (decor.show_labels ? decor.label_gap + decor.label_depth : 0) + title_gap;
    if (x) {
      draw_text(painter, decor.title, decor.title_style, QPointF(middle, line + sign * reach), HAlign::Center,
                decor.far_side ? VAlign::Bottom : VAlign::Top);
    } else {
      // The text is turned to read upwards, so its bottom faces right: anchoring the bottom on a
      // left axis, or the top on a right one, makes the title grow away from the labels.
      draw_text(painter, decor.title, decor.title_style, QPointF(line + sign * reach, middle), HAlign::Center,
                decor.far_side ? VAlign::Top : VAlign::Bottom, -90);
    }
  }
}

}  // namespace morvane::render
