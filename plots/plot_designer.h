#pragma once
// The figure builders. Each reads only its arguments and the text sizes of GUISettings,
// and returns the figure description with the label of the builder that made it. Bad
// input (no values, wrong kinds of values) throws std::invalid_argument naming the problem.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "data/column.h"
#include "data/data_table.h"
#include "plots/figure.h"
#include "plots/plot_types.h"
#include "stats/statistical_functions/group_statistics.h"
#include "stats/statistical_functions/survival_analysis.h"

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

  // Two-factor group statistics rows: (first factor value, second factor value) of a two-way
  // ANOVA, or (factor name, level) of a multi-factor test.
  static TypedFigure group_bar_plot_means(const std::string& first_name, const std::string& second_name,
                                          const std::string& measured_name, const GroupStatistics2& rows,
                                          FigureSize size);
  static TypedFigure mean_bar_groups(const std::vector<std::string>& factor_names, const std::string& measured_name,
                                     const GroupStatistics2& rows, FigureSize size);

  // A group, a dependent and a covariate column, rows paired by row label.
  static TypedFigure group_scatter_plot(const Column& group, const std::string& group_name, const Column& dependent,
                                        const std::string& dependent_name, const Column& covariate,
                                        const std::string& covariate_name, FigureSize size);

  // An outcome and its predictors, rows paired by row label: one panel per predictor with
  // the model's prediction while the other predictors stay at a typical value.
  static TypedFigure multi_regression_scatter_plot(const Column& outcome, const std::string& outcome_name,
                                                   const std::vector<Column>& predictors,
                                                   const std::vector<std::string>& predictor_names, FigureSize size);
  // Probability panels of a logistic regression (the outcome's two values coded 0 and 1) and
  // of a multinomial one (three or more values coded 0, 1, 2, ... in ascending order). A
  // wrong number of outcome values throws std::invalid_argument with the message to show.
  static TypedFigure multi_logregression_scatter_plot(const Column& outcome, const std::string& outcome_name,
                                                      const std::vector<Column>& predictors,
                                                      const std::vector<std::string>& predictor_names,
                                                      FigureSize size);
  static TypedFigure multi_multilogression_scatter_plot(const Column& outcome, const std::string& outcome_name,
                                                        const std::vector<Column>& predictors,
                                                        const std::vector<std::string>& predictor_names,
                                                        FigureSize size);

  // The fitted survival curves by group, the curve of all subjects last.
  static TypedFigure kaplan_meier_plot(const FittedCurves& curves, FigureSize size = {600, 400});
  static TypedFigure kaplan_meier_reverse_plot(const FittedCurves& curves, FigureSize size = {600, 400});
};

}  // namespace morvane
