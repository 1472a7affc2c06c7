// Group means with their 95 % confidence intervals, at the group labels: as bars, as
// points with error bars, or as a line through the points.

#include <algorithm>
#include <stdexcept>

#include "plots/figure_style.h"
#include "plots/grouped_values.h"
#include "plots/json_values.h"
#include "plots/palette.h"
#include "plots/plot_designer.h"

namespace morvane {

namespace {

// The four arrays run in step: entry i of each belongs to statistics row i, since means_series
// appends to all of them once per row. The traces pair labels, means and half widths purely by
// position, so a row must not be skipped in just one array.
struct MeansSeries {
  Figure labels = Figure::array();
  Figure means = Figure::array();
  Figure texts = Figure::array();       // the means rounded to 2 decimals
  Figure half_widths = Figure::array(); // CI high - mean; the interval is symmetric
};

MeansSeries means_series(const std::string& grouping_name, const GroupStatistics& rows) {
  // All three builders fill their series here first, so empty statistics end in this exception
  // before any part of a figure exists.
  if (rows.empty()) throw std::invalid_argument("There are no group statistics to draw");
  MeansSeries s;
  for (const auto& row : rows) {
    s.labels.push_back(group_label(grouping_name, row.group));
    s.means.push_back(number_or_null(row.mean));
    s.texts.push_back(number_or_null(round_to(row.mean, 2)));
    // Only the upper side is measured: a mean of 10 with ci_high 12.5 gives 2.5, and the lower
    // bound is not read.
    s.half_widths.push_back(number_or_null(row.ci_high - row.mean));
  }
  return s;
}

// With `symmetric` set, one array serves both directions, so a half width of 2.5 on a mean of 10
// is drawn from 7.5 to 12.5.
Figure error_bars(const MeansSeries& s) {
  return {{"type", "data"}, {"symmetric", true}, {"array", s.half_widths}, {"visible", true}};
}

// The points with error bars and their values above them.
Figure error_bar_trace(const MeansSeries& s) {
  return {{"type", "scatter"},
          {"name", "Means with CIs"},
          {"x", s.labels},
          {"y", s.means},
          {"mode", "markers+text"},
          {"error_y", error_bars(s)},
          {"marker", {{"color", palette_color(0)}, {"size", 10}}},
          {"text", s.texts},
          // Beside the point: above it the error bar would strike the value through.
          {"textposition", "middle right"}};
}

TypedFigure means_figure(const char* title, const std::string& grouping_name, const std::string& measured_name,
                         const MeansSeries& s, Figure traces, FigureSize size, std::string_view fig_type) {
  Figure figure = new_figure(title);
  figure["data"] = std::move(traces);
  // `layout` refers into `figure`, so it may only be used until the return statement moves the
  // figure out.
  Figure& layout = figure["layout"];
  layout["xaxis"]["title"]["text"] = "Categories of " + grouping_name;
  // The axis gets the same labels that the traces use as x values, in row order, so the categories
  // and the points agree.
  set_category_axis(layout["xaxis"], s.labels);
  layout["yaxis"]["title"]["text"] = "Mean " + measured_name;
  apply_standard_style(figure, size);
  return {std::move(figure), std::string(fig_type)};
}

}  // namespace

TypedFigure PLotDesigner::mean_bar(const std::string& grouping_name, const std::string& measured_name,
                                   const GroupStatistics& rows, FigureSize size) {
  const MeansSeries s = means_series(grouping_name, rows);
  // Bars after the tenth get no colour entry and take the renderer's default.
  Figure colours = Figure::array();
  // palette_color cycles, so without the bound an eleventh bar would repeat the first colour.
  // Three groups give three entries and twelve give ten.
  for (size_t i = 0; i < std::min(rows.size(), PALETTE.size()); ++i) colours.push_back(palette_color(i));
  Figure bars = {{"type", "bar"},      {"name", "Means with CIs"}, {"x", s.labels},
                 {"y", s.means},       {"error_y", error_bars(s)}, {"marker", {{"color", colours}}},
                 {"text", s.texts},    {"textposition", "auto"}};
  return means_figure("Bar Plot with Confidence Intervals", grouping_name, measured_name, s,
                      Figure::array({std::move(bars)}), size, PlotTypes::MEAN_BAR);
}

TypedFigure PLotDesigner::mean_error_bars(const std::string& grouping_name, const std::string& measured_name,
                                          const GroupStatistics& rows, FigureSize size) {
  const MeansSeries s = means_series(grouping_name, rows);
  return means_figure("Error Bar Plot", grouping_name, measured_name, s, Figure::array({error_bar_trace(s)}),
                      size, PlotTypes::MEAN_ERROR_BARS);
}

TypedFigure PLotDesigner::mean_line(const std::string& grouping_name, const std::string& measured_name,
                                    const GroupStatistics& rows, FigureSize size) {
  const MeansSeries s = means_series(grouping_name, rows);
  // The drawing mode of the line is left to the renderer.
  Figure line = {{"type", "scatter"},
                 {"name", "Means with CIs (line)"},
                 {"x", s.labels},
                 {"y", s.means},
                 {"line", {{"color", palette_color(0)}, {"width", 2}}},
                 {"text", s.texts}};
  // Both traces use the same labels, means and palette colour 0, so the points of the second lie
  // on the line of the first. Only the second carries the error bars.
  return means_figure("Line Plot with Confidence Intervals", grouping_name, measured_name, s,
                      Figure::array({std::move(line), error_bar_trace(s)}), size, PlotTypes::MEAN_LINE);
}

}  // namespace morvane
