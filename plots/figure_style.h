#pragma once
// The look every builder shares: Arial titles at the large text size, black axis lines,
// a grey grid on y-axes only, a white plot area, margins and the caller's size.

#include <string>

#include "plots/figure.h"

namespace morvane {

// A figure without traces whose layout starts with the title text.
Figure new_figure(const std::string& title);

// Title font, background, global font, margins and size; no axis settings (pies, panels).
void apply_base_style(Figure& figure, FigureSize size);

// The line, tick, grid and title-font settings of one layout axis ("xaxis", "yaxis2", ...);
// the grid is shown on y-axes only.
void style_axis(Figure& figure, const std::string& axis_key);

// A category axis showing `categories` in this order; its tick texts are what the editor
// renames.
void set_category_axis(Figure& axis, const Figure& categories);

// apply_base_style plus style_axis on "xaxis" and "yaxis".
void apply_standard_style(Figure& figure, FigureSize size);

}  // namespace morvane
