/*
 * Turns a font record and a raw text into lines painted by a QPainter. text_style() lays the
 * record over a base style, text_lines() cuts the text into plain lines, and text_size(),
 * text_box() and draw_text() work on that pair. Measuring and drawing share make_font() and the
 * same block height, so a box computed beforehand matches the unrotated text; a change to one has
 * to be made in the other.
 */
#include "plots/render/text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>

#include "plots/render/color.h"

namespace morvane::render {

namespace {

constexpr double line_spacing = 1.3;  // line height in font sizes, as the interactive page uses

// Splits a comma-separated list and drops quotes and empty names: "'Open Sans', Arial" gives two
// names, a lone comma gives none, and text_style() then keeps the base families.
QStringList font_families(const std::string& family) {
  QStringList out;
  for (const QString& part : QString::fromStdString(family).split(',')) {
    QString name = part.trimmed();
    name.remove('"').remove('\'');
    if (!name.isEmpty()) out << name;
  }
  return out;
}

}  // namespace

TextStyle text_style(const Json& font, const TextStyle& base) {
  TextStyle style = base;
  if (const auto family = text(font, "family")) {
    const QStringList families = font_families(*family);
    if (!families.isEmpty()) style.families = families;
  }
  if (const auto size = number(font, "size"); size && *size > 0) style.size = std::min(*size, 400.0);
  if (const auto color = parse_color(member(font, "color"))) style.color = *color;
  return style;
}

QFont make_font(const TextStyle& style) {
  QFont font;
  font.setFamilies(style.families);
  // Qt wants a whole pixel size above zero, so a size of 0.4 becomes 1 instead of 0.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(style.size))));
  font.setStyleHint(QFont::SansSerif);
  return font;
}

QStringList text_lines(const std::string& text) {
  // One pair per thread: figures render on worker threads, which may still be drawing while
  // the process ends and its statics go.
  thread_local const QRegularExpression line_break(R"(<br\s*/?>|\n)",
                                                   QRegularExpression::CaseInsensitiveOption);
  thread_local const QRegularExpression tag(R"(</?[a-zA-Z][^>]*>)");
  QString s = QString::fromStdString(text);
  QStringList lines = s.split(line_break);
  for (QString& line : lines) {
    // Tags go before the entities are decoded; the other way round, an escaped "&lt;b&gt;" would
    // become a tag and vanish.
    line.remove(tag);
    line.replace("&lt;", "<").replace("&gt;", ">").replace("&amp;", "&").replace("&nbsp;", " ");
  }
  return lines;
}

QSizeF text_size(const QStringList& lines, const TextStyle& style) {
  if (lines.isEmpty()) return {};
  const QFontMetricsF metrics(make_font(style));
  double width = 0;
  for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
  // One size for the first line and 1.3 sizes for each further one: three lines at size 10 are 36
  // high.
  return {width, style.size * (1 + line_spacing * (lines.size() - 1))};
}

QRectF text_box(const QStringList& lines, const TextStyle& style, QPointF anchor, HAlign h, VAlign v) {
  const QSizeF size = text_size(lines, style);
  const double left = h == HAlign::Center ? size.width() / 2 : h == HAlign::Right ? size.width() : 0;
  const double above = v == VAlign::Middle ? size.height() / 2 : v == VAlign::Bottom ? size.height() : 0;
  return QRectF(anchor - QPointF(left, above), size);
}

void draw_text(QPainter& painter, const QStringList& lines, const TextStyle& style, QPointF anchor,
               HAlign h, VAlign v, double degrees) {
  if (lines.isEmpty()) return;
  const QFont font = make_font(style);
  const QFontMetricsF metrics(font);
  const double line_height = style.size * line_spacing;
  const double block = style.size * (1 + line_spacing * (lines.size() - 1));
  // Baseline of the first line relative to the block's top: centre the cap height in one size.
  const double cap_offset = style.size * 0.5 + metrics.capHeight() * 0.5;
  double top = 0;
  if (v == VAlign::Middle) top = -block / 2;
  if (v == VAlign::Bottom) top = -block;

  painter.save();
  // Moving the origin to the anchor before rotating makes the anchor the pivot.
  painter.translate(anchor);
  if (degrees != 0) painter.rotate(degrees);
  painter.setFont(font);
  painter.setPen(style.color);
  for (int i = 0; i < lines.size(); ++i) {
    // Each line is aligned by its own width, so centred lines of different lengths all have their
    // middle on the anchor.
    const double width = metrics.horizontalAdvance(lines[i]);
    double x = 0;
    if (h == HAlign::Center) x = -width / 2;
    if (h == HAlign::Right) x = -width;
    painter.drawText(QPointF(x, top + cap_offset + i * line_height), lines[i]);
  }
  painter.restore();
}

}  // namespace morvane::render
