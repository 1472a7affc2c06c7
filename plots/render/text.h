#pragma once
// Fonts and multi-line texts of figures. Texts may break lines with "<br>" (or "\n") and may
// carry simple inline tags (<b>, <i>, <sup>, ...), which are dropped.

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include "plots/render/json_read.h"

class QPainter;

namespace morvane::render {

struct TextStyle {
  QStringList families{"Open Sans", "Verdana", "Arial", "sans-serif"};
  double size = 12;
  QColor color{0x44, 0x44, 0x44};
};

// `font` (a plotly font record) laid over `base`: what it sets wins.
TextStyle text_style(const Json& font, const TextStyle& base);

QFont make_font(const TextStyle& style);

QStringList text_lines(const std::string& text);

// Width of the widest line and the height of all lines.
QSizeF text_size(const QStringList& lines, const TextStyle& style);

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// The box draw_text() fills with unrotated lines aligned at `anchor`.
QRectF text_box(const QStringList& lines, const TextStyle& style, QPointF anchor, HAlign h, VAlign v);

// Draws the lines aligned at `anchor`, rotated by `degrees` (clockwise) about it.
void draw_text(QPainter& painter, const QStringList& lines, const TextStyle& style, QPointF anchor,
               HAlign h, VAlign v, double degrees = 0);

}  // namespace morvane::render
