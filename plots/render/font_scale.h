#pragma once
// Figure text sized for where the figure is shown.
//
// Builders give font sizes in layout pixels as a screen of 96 pixels per inch shows them, so a
// 12-pixel font reads as 9 points. A figure laid out 800 pixels wide and printed 5.5 inches wide,
// or a thumbnail laid out larger than it is shown, would shrink its text with it. The factor
// here keeps the text at its screen size in points wherever the figure goes, and never lets the
// smallest text fall below kMinimumFontPoints.

#include "plots/render/json_read.h"

namespace morvane::render {

inline constexpr double kLayoutPixelsPerInch = 96;
inline constexpr double kPointsPerInch = 72;
inline constexpr double kMinimumFontPoints = 8;

// The smallest font size the figure asks for, in layout pixels (the renderer's default of 12
// where it gives none).
double smallest_font_size(const Json& figure);

// The factor for a figure whose layout pixel is shown `inches_per_pixel` inches wide.
double font_factor(const Json& figure, double inches_per_pixel);

// Multiplies every font size of the figure (its layout font, on which the others build, and
// every font record of titles, axes, legend, annotations and traces) by `factor`.
void scale_fonts(Json& figure, double factor);

}  // namespace morvane::render
