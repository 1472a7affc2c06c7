// Two measured variables: the pairs as points, their least-squares line and the 95 %
// confidence band of the line.

#include <fmt/format.h>

#include <stdexcept>

#include "plots/builder_input.h"
#include "stats/statistical_functions/complete_rows.h"
#include "plots/figure_style.h"
#include "plots/json_values.h"
#include "plots/large_figures.h"
#include "plots/linear_trend.h"
#include "plots/palette.h"
#include "plots/plot_designer.h"

namespace morvane {

namespace {

// x forwards then backwards, upper limits then lower limits backwards: one closed shape.
Figure band_trace(const TrendBand& band) {
  std::vector<double> x = band.x, y = band.upper;
  x.insert(x.end(), band.x.rbegin(), band.x.rend());
  y.insert(y.end(), band.lower.rbegin(), band.lower.rend());
  return {{"type", "scatter"},
          {"name", "Confidence interval"},
          {"x", numbers_json(x)},
          {"y", numbers_json(y)},
          {"fill", "toself"},
          {"fillcolor", "rgba(255, 0, 0, 0.2)"},
          {"line", {{"color", "rgba(255,255,255,0)"}}},
          {"showlegend", true}};
}

}  // namespace

// A row missing in either column is left out of the points, the line and the band alike,
// so the line spans the x values of the drawn points.
TypedFigure PLotDesigner::scatter_plot_with_line(const Column& x, const std::string& x_name, const Column& y,
                                                 const std::string& y_name, FigureSize size) {
  present_numeric(x, x_name);
  present_numeric(y, y_name);
  const auto [xs, ys] = present_pairs(x, y);
  if (xs.size() < 3)
    throw std::invalid_argument(fmt::format("{} and {} have fewer than three rows with both values", x_name, y_name));
  const TrendBand band = linear_trend(xs, ys);

  Figure figure = new_figure(fmt::format("Scatter Plot of {} vs. {}", x_name, y_name));
  // The line and band come from every pair; a large table shows a sample of its points.
  const std::vector<size_t> shown = shown_points(xs, ys);
  const bool thinned = shown.size() < xs.size();
  Figure& data = figure["data"];
  data.push_back({{"type", "scatter"},
                  {"name", "Data points"},
                  {"x", numbers_json(thinned ? picked(xs, shown) : xs)},
                  {"y", numbers_json(thinned ? picked(ys, shown) : ys)},
                  {"mode", "markers"},
                  {"marker", {{"color", palette_color(0)}}}});
  data.push_back({{"type", "scatter"},
                  {"name", "Trend line"},
                  {"x", numbers_json(band.x)},
                  {"y", numbers_json(band.fit)},
                  {"mode", "lines"},
                  {"line", {{"color", "rgba(255, 0, 0, 1)"}}}});
  data.push_back(band_trace(band));
  Figure& layout = figure["layout"];
  layout["xaxis"]["title"]["text"] = x_name;
  layout["yaxis"]["title"]["text"] = y_name;
  if (thinned) note_thinned(figure, shown.size(), xs.size());
  apply_standard_style(figure, size);
  return {std::move(figure), std::string(PlotTypes::SCATTER_LINE)};
}

}  // namespace morvane
