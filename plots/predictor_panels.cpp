#include "plots/predictor_panels.h"

namespace morvane {

namespace {

// Gaps between panels as shares of the plot area: room for a panel's tick labels and axis
// title and, between rows, the title of the panel below.
constexpr double COLUMN_GAP = 0.3, ROW_GAP = 0.5;

struct Domain {
  double low, high;
};

// Cell k (from 0) of `count` cells separated by gaps summing to `gap`; cell 0 starts at 0.
Domain cell_domain(size_t k, size_t count, double gap) {
  // Two columns with a gap of 0.2 get a space of 0.1 and a size of 0.45, so they span 0 to 0.45
  // and 0.55 to 1.
  const double space = count > 1 ? gap / static_cast<double>(count) : 0;
  const double size = (1 - space * static_cast<double>(count - 1)) / static_cast<double>(count);
  const double low = static_cast<double>(k) * (size + space);
  return {low, low + size};
}

}  // namespace

// Five panels give two rows of three columns with the last cell empty. Zero panels still give one
// column, so dividing by the column count stays valid.
PanelGrid panel_grid(size_t panels) {
  if (panels <= 3) return {1, panels == 0 ? 1 : panels};
  return {2, (panels + 1) / 2};
}

// The first panel has no number: its axes are `xaxis` and `yaxis`, those of the second `xaxis2`
// and `yaxis2`.
std::string panel_suffix(size_t panel) { return panel == 0 ? "" : std::to_string(panel + 1); }

std::string panel_axis_key(char letter, size_t panel) { return std::string(1, letter) + "axis" + panel_suffix(panel); }

void place_on_panel(Figure& trace, size_t panel) {
  trace["xaxis"] = "x" + panel_suffix(panel);
  trace["yaxis"] = "y" + panel_suffix(panel);
}

void add_panel_axes(Figure& figure, const std::vector<std::string>& names, bool titled) {
  const PanelGrid grid = panel_grid(names.size());
  Figure& layout = figure["layout"];
  for (size_t i = 0; i < names.size(); ++i) {
    const Domain x = cell_domain(i % grid.columns, grid.columns, COLUMN_GAP);
    // Rows count from the top; the vertical domain counts from the bottom.
    const Domain from_top = cell_domain(i / grid.columns, grid.rows, ROW_GAP);
    // With two rows, the top one spans 0 to 0.425 from the top and so becomes 0.575 to 1.
    const Domain y{1 - from_top.high, 1 - from_top.low};
    Figure& x_axis = layout[panel_axis_key('x', i)];
    x_axis["anchor"] = "y" + panel_suffix(i);
    x_axis["domain"] = {x.low, x.high};
    x_axis["title"]["text"] = names[i];
    Figure& y_axis = layout[panel_axis_key('y', i)];
    y_axis["anchor"] = "x" + panel_suffix(i);
    y_axis["domain"] = {y.low, y.high};
    // The title is centred over the panel, its bottom edge resting on the panel's top.
    if (titled)
      layout["annotations"].push_back({{"text", names[i]},
                                       {"x", (x.low + x.high) / 2},
                                       {"y", y.high},
                                       {"xref", "paper"},
                                       {"yref", "paper"},
                                       {"xanchor", "center"},
                                       {"yanchor", "bottom"},
                                       {"showarrow", false},
                                       {"font", {{"size", 16}}}});
  }
}

}  // namespace morvane
