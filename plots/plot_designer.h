#pragma once
// The figure builders. Each reads only its arguments and the text sizes of GUISettings,
// and returns the figure description with the label of the builder that made it. Bad
// input (no values, wrong kinds of values) throws std::invalid_argument naming the problem.

#include <array>
#include <string>
#include <string_view>

#include "data/column.h"
#include "data/data_table.h"
#include "plots/figure.h"
#include "plots/plot_types.h"
#include "stats/statistical_functions/group_statistics.h"

namespace morvane {

class PLotDesigner {
 public:
  // Bar fill patterns, line dashes and marker symbols that the editor offers.
  static constexpr std::array<std::string_view, 8> BAR_PATTERNS = {"", "/", "\\", "x", "-", "|", "+", "."};
  static constexpr std::array<std::string_view, 6> LINE_PATTERNS = {
      "solid", "dot", "dash", "longdash", "dashdot", "longdashdot"};
  static constexpr std::array<std::string_view, 10> DOT_PATTERNS = {
      "circle", "square", "diamond", "x", "cross", "triangle-up", "triangle-down", "star", "pentagon", "hexagon"};

  // One variable: its column and cleaned name.
  static TypedFigure desc_histogram(const Column& values, const std::string& name, FigureSize size);
  static TypedFigure desc_area_plot(const Column& values, const std::string& name, FigureSize size);
  static TypedFigure desc_boxplot(const Column& values, const std::string& name, FigureSize size);
  static TypedFigure time_hist_plot(const Column& values, const std::string& name, FigureSize size);
  static TypedFigure time_area_plot(const Column& values, const std::string& name, FigureSize size);
  static TypedFigure category_bar_plot(const Column& values, const std::string& name, FigureSize size);
  static TypedFigure category_pie_plot(const Column& values, const std::string& name, FigureSize size);

  // A contingency table: rows are the categories of the row variable, columns those of
  // the column variable, cells the counts.
  static TypedFigure stack_bar_plot_percent(const std::string& row_name, const std::string& column_name,
                                            const DataTable& contingency, FigureSize size);
  static TypedFigure stack_bar_plot_absolute(const std::string& row_name, const std::string& column_name,
                                             const DataTable& contingency, FigureSize size);
  static TypedFigure group_bar_plot_absolute(const std::string& row_name, const std::string& column_name,
                                             const DataTable& contingency, FigureSize size);

  // Group statistics rows of a test, one per group in the test's order.
  static TypedFigure mean_bar(const std::string& grouping_name, const std::string& measured_name,
                              const GroupStatistics& rows, FigureSize size);
  static TypedFigure mean_error_bars(const std::string& grouping_name, const std::string& measured_name,
                                     const GroupStatistics& rows, FigureSize size);
  static TypedFigure mean_line(const std::string& grouping_name, const std::string& measured_name,
                               const GroupStatistics& rows, FigureSize size);

  // A grouping column and a measured column, rows paired by row label.
  static TypedFigure multi_boxplot(const Column& grouping, const std::string& grouping_name,
                                   const Column& measured, const std::string& measured_name, FigureSize size);
  static TypedFigure multi_violin(const Column& grouping, const std::string& grouping_name,
                                  const Column& measured, const std::string& measured_name, FigureSize size);
  static TypedFigure multi_hist_plot(const Column& grouping, const std::string& grouping_name,
                                     const Column& measured, const std::string& measured_name, FigureSize size);
  static TypedFigure multi_dist_plot(const Column& grouping, const std::string& grouping_name,
                                     const Column& measured, const std::string& measured_name, FigureSize size);

  // Two measured columns, rows paired by row label.
  static TypedFigure scatter_plot_with_line(const Column& x, const std::string& x_name, const Column& y,
                                            const std::string& y_name, FigureSize size);
};

}  // namespace morvane
