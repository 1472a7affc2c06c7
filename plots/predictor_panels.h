#pragma once
// A grid of panels, one per predictor, each with its own pair of axes: one row of n panels up
// to three predictors, otherwise two rows of ceiling(n / 2) panels filled row by row (an odd
// count leaves the last cell empty).

#include <cstddef>
#include <string>
#include <vector>

#include "plots/figure.h"

namespace morvane {

struct PanelGrid {
  size_t rows = 1, columns = 1;
};

PanelGrid panel_grid(size_t panels);

// The number that panel i (from 0) adds to its axis names: "" for the first, then "2", "3", ...
std::string panel_suffix(size_t panel);

// Puts a trace on the axes of panel i.
void place_on_panel(Figure& trace, size_t panel);

// The axes of every panel: their share of the plot area, their anchors and the x-axis title
// (the predictor's name). With `titled` each panel also gets its name as a title above it.
void add_panel_axes(Figure& figure, const std::vector<std::string>& names, bool titled);

// Layout key of an axis of panel i: panel_axis_key('y', 2) is "yaxis3".
std::string panel_axis_key(char letter, size_t panel);

}  // namespace morvane
