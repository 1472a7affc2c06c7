#pragma once
// Fill patterns of bars (`marker.pattern.shape`): "/", "\", "x", "-", "|", "+", ".".

#include <QColor>
#include <QPainterPath>
#include <string>

class QPainter;

namespace morvane::render {

struct BarPattern {
  std::string shape;  // empty: no pattern
  QColor foreground;
  double size = 8;       // pixels between repeats
  double solidity = 0.3; // share of the area the pattern covers
};

// Draws the pattern inside `area` (the bar's outline), repeating from the device origin so that
// neighbouring bars line up.
void draw_pattern(QPainter& painter, const QPainterPath& area, const BarPattern& pattern);

}  // namespace morvane::render
