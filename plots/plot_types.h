/*
 * Provides the texts that tell what kind of plot a finished figure is, together with an array for
 * walking through all of them. The constants are views of string literals, so they are usable at
 * compile time and stay valid for the whole run. A builder passes its constant along with the
 * figure, as the mean builders do when they fill a TypedFigure.
 */
#pragma once
// The figure type labels: each names the builder that made a figure.

#include <array>
#include <string_view>

namespace morvane {

struct PlotTypes {
  static constexpr std::string_view DESC_AREA = "Area Plot";
  static constexpr std::string_view DESC_HIST = "Histogram";
  static constexpr std::string_view TIME_AREA = "Time-Area Plot";
  static constexpr std::string_view TIME_HIST = "Time-Histogram";
  static constexpr std::string_view CATEG_BAR = "Bar Plot";
  static constexpr std::string_view CATEG_PIE = "Pie Chart";
  static constexpr std::string_view DESC_BOX = "Boxplot";
  static constexpr std::string_view GROUP_SCATTER = "Group Scatter";
  static constexpr std::string_view STACK_BAR_PERCENT = "Stack Bar - (%)";
  // This text is also the start of the percent label above, so labels have to be compared whole,
  // not by prefix.
  static constexpr std::string_view STACK_BAR_ABSOLUTE = "Stack Bar";
  static constexpr std::string_view GROUP_BAR_ABSOLUTE = "Group Bar";
  // The label is separate from the title drawn on the figure, which mean_bar sets to "Bar Plot
  // with Confidence Intervals".
  static constexpr std::string_view MEAN_BAR = "Means Bar";
  static constexpr std::string_view MULTI_MEAN_BAR_GROUP = "Multi-Group Mean Bars";
  static constexpr std::string_view GROUP_BAR_MEANS = "Grouped Mean Bars";
  static constexpr std::string_view MEAN_ERROR_BARS = "Means ErrorBar";
  static constexpr std::string_view MEAN_LINE = "Means Line";
  static constexpr std::string_view MULTI_BOX = "Multi-Boxplot";
  static constexpr std::string_view MULTI_VIOLIN = "Multi-Violin";
  static constexpr std::string_view SCATTER_LINE = "ScatterPlot + Trendline";
  static constexpr std::string_view KAPLAN_MEIER = "Kaplan-Meier";
  static constexpr std::string_view KAPLAN_MEIER_REVERSE = "Kaplan-Meier (reversed)";
  static constexpr std::string_view MULTI_HIST_PLOT = "Multi-Histogram Plot";
  static constexpr std::string_view MULTI_DIST_PLOT = "Multi-Distribution Plot";
  static constexpr std::string_view MULTI_REG_SCATTER = "Multi-Regression Scatter";
  static constexpr std::string_view MULTI_LOGREG_SCATTER = "Multi-Logistic-Regression Scatter";
  static constexpr std::string_view MULTI_MULTI_LOGREG_SCATTER = "Multinomial Logistic Regression";

  // The labels stand in declaration order. The size is written by hand: a new constant needs both
  // an entry here and a higher count. Too many entries do not compile, but a count that is too
  // high leaves empty labels at the end.
  static constexpr std::array<std::string_view, 26> ALL = {
      DESC_AREA,         DESC_HIST,          TIME_AREA,          TIME_HIST,
      CATEG_BAR,         CATEG_PIE,          DESC_BOX,           GROUP_SCATTER,
      STACK_BAR_PERCENT, STACK_BAR_ABSOLUTE, GROUP_BAR_ABSOLUTE, MEAN_BAR,
      MULTI_MEAN_BAR_GROUP, GROUP_BAR_MEANS, MEAN_ERROR_BARS,    MEAN_LINE,
      MULTI_BOX,         MULTI_VIOLIN,       SCATTER_LINE,       KAPLAN_MEIER,
      KAPLAN_MEIER_REVERSE, MULTI_HIST_PLOT, MULTI_DIST_PLOT,    MULTI_REG_SCATTER,
      MULTI_LOGREG_SCATTER, MULTI_MULTI_LOGREG_SCATTER};
};

}  // namespace morvane
