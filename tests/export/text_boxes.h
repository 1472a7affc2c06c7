#pragma once
// The rectangles of every text a figure paints, found by painting it onto a device whose paint
// engine records text instead of drawing it: layout tests check them for overlaps.

#include <QPolygonF>
#include <QRectF>
#include <QTransform>
#include <QString>
#include <vector>

#include "plots/figure.h"

namespace morvane::testing {

struct TextBox {
  QString text;
  QRectF local;      // the text's own box, before the painter's transform
  QTransform place;  // the painter's transform: figure pixels from the local box

  // The box on the figure, `inset` pixels smaller on every side, rotated as painted.
  QPolygonF outline(double inset = 0) const;
};

// The figure's texts, painted at its layout size.
std::vector<TextBox> text_boxes(const Figure& figure);

// The pairs of boxes that overlap once each is `tolerance` pixels smaller on every side.
std::vector<std::pair<TextBox, TextBox>> overlapping(const std::vector<TextBox>& boxes, double tolerance = 1);

}  // namespace morvane::testing
