/*
 * Measures the legend once on construction, then places and paints a box of that size. The
 * constructor resolves the fonts and title and adds up the row heights; `place` turns the size
 * into a corner, and `paint` draws downwards from the corner it is given. `paint` works out the
 * row heights again, so both sums must use the same formula or the rows will not fit the box. The
 * legend keeps a reference into the layout, which must outlive it.
 */
#include "plots/render/legend.h"

#include <QPainter>
#include <algorithm>

#include "plots/render/color.h"

namespace morvane::render {

namespace {

constexpr double padding = 10;       // around the entries
constexpr double symbol_width = 40;  // room for a symbol before each label

double entry_height(const TextStyle& style) { return std::max(style.size * 1.3 + 4, 19.0); }

}  // namespace

Legend::Legend(const Json& layout, const TextStyle& global, std::vector<LegendEntry> entries)
    : spec_(member(layout, "legend")), entries_(std::move(entries)) {
  style_ = text_style(member(spec_, "font"), global);
  const Json& title = member(spec_, "title");
  title_style_ = text_style(member(title, "font"), style_);
  // The title may be a plain string or an object with a "text" member.
  if (const auto t = title.is_string() ? std::optional(title.get<std::string>()) : text(title, "text"))
    if (!t->empty()) title_ = text_lines(*t);
  // One coordinate is enough to count as explicit; `place` fills in the other.
  explicit_place_ = number(spec_, "x").has_value() || number(spec_, "y").has_value();

  double width = 0, height = 0;
  for (const LegendEntry& e : entries_) {
    const QSizeF s = text_size(text_lines(e.label), style_);
    width = std::max(width, symbol_width + s.width());
    height += std::max(entry_height(style_), s.height() + 4);
  }
  if (!title_.isEmpty()) {
    const QSizeF s = text_size(title_, title_style_);
    width = std::max(width, s.width());
    height += s.height() + 6;
  }
  // The height gets the padding once, half above the rows and half below, matching where `paint`
  // starts.
  size_ = QSizeF(width + 2 * padding, height + padding);
}

QPointF Legend::place(const QRectF& plot, const QRectF& paper) const {
  if (!explicit_place_) return {plot.right() + 0.02 * plot.width(), plot.top()};
  // Explicit places are fractions of the plot area, anchored by xanchor/yanchor.
  const double fx = number_or(spec_, "x", 1.02), fy = number_or(spec_, "y", 1);
  double x = plot.left() + fx * plot.width();
  // Fractions grow upwards but painter coordinates grow downwards, so y = 1 is the top of the
  // plot.
  double y = plot.bottom() - fy * plot.height();
  // The default anchor follows the position: 0.9 anchors right, 0.5 center, and 1.02 left, so that
  // a legend beyond the plot edge extends away from it.
  const std::string xa = text_or(spec_, "xanchor", fx > 0.66 && fx <= 1 ? "right" : fx > 0.33 && fx <= 1 ? "center" : "left");
  const std::string ya = text_or(spec_, "yanchor", fy < 0.33 ? "bottom" : fy < 0.66 && fy >= 0 ? "middle" : "top");
  if (xa == "right") x -= size_.width();
  if (xa == "center") x -= size_.width() / 2;
  if (ya == "bottom") y -= size_.height();
  if (ya == "middle") y -= size_.height() / 2;
  // The inner max keeps the upper bound from falling below the lower one, which `std::clamp`
  // requires; a legend wider than the paper starts at its left edge.
  x = std::clamp(x, paper.left(), std::max(paper.left(), paper.right() - size_.width()));
  y = std::clamp(y, paper.top(), std::max(paper.top(), paper.bottom() - size_.height()));
  return {x, y};
}

void Legend::paint(QPainter& painter, QPointF top_left) const {
  const QRectF box(top_left, size_);
  if (const auto bg = parse_color(member(spec_, "bgcolor"))) painter.fillRect(box, *bg);
  const double border = std::clamp(number_or(spec_, "borderwidth", 0), 0.0, 20.0);
  if (border > 0) {
    painter.setPen(QPen(parse_color(member(spec_, "bordercolor")).value_or(QColor(0x44, 0x44, 0x44)), border));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
  }
  double y = top_left.y() + padding / 2;
  const double x = top_left.x() + padding;
  if (!title_.isEmpty()) {
    draw_text(painter, title_, title_style_, QPointF(x, y), HAlign::Left, VAlign::Top);
    y += text_size(title_, title_style_).height() + 6;
  }
  for (const LegendEntry& e : entries_) {
    const QStringList lines = text_lines(e.label);
    const double h = std::max(entry_height(style_), text_size(lines, style_).height() + 4);
    painter.save();
    if (e.faded) painter.setOpacity(0.5);
    const QRectF symbol_box(x, y, symbol_width, h);
    painter.save();
    // The inner save and restore limit the clip to the symbol, while the outer pair carries the
    // fading over to the label too.
    painter.setClipRect(symbol_box.adjusted(0, -2, 0, 2), Qt::IntersectClip);
    e.symbol(painter, symbol_box.adjusted(0, 0, -10, 0));
    painter.restore();
    draw_text(painter, lines, style_, QPointF(x + symbol_width, y + h / 2), HAlign::Left, VAlign::Middle);
    painter.restore();
    y += h;
  }
}

}  // namespace morvane::render
