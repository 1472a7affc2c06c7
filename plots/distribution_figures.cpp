// The values of a measured variable per group of a grouping variable: boxes, violins,
// overlaid histograms, and densities with a rug strip.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "plots/dist_bins.h"
#include "plots/figure_style.h"
#include "plots/grouped_values.h"
#include "plots/json_values.h"
#include "plots/kernel_density.h"
#include "plots/large_figures.h"
#include "plots/linear_trend.h"
#include "plots/palette.h"
#include "plots/plot_designer.h"

namespace morvane {

namespace {

// Points along each density curve, from the group's smallest to its largest value.
constexpr int DENSITY_POINTS = 200;

// The position of a group in the result matters to the callers: it picks the group's colour and
// its place in the legend. The measured column is checked first, so a text column fails with its
// own name in the message.
std::vector<GroupValues> groups_of(const Column& grouping, const std::string& grouping_name,
                                   const Column& measured, const std::string& measured_name, CategoryOrder order) {
  if (!measured.is_numeric())
    throw std::invalid_argument("The variable " + measured_name + " holds " +
                                std::string(kind_name(measured.kind())) + " values, not numbers");
  auto groups = group_values(grouping, grouping_name, measured, order);
  if (groups.empty()) throw std::invalid_argument("The variable " + grouping_name + " has no values");
  return groups;
}

Figure labels_of(const std::vector<GroupValues>& groups) {
  Figure labels = Figure::array();
  for (const auto& g : groups) labels.push_back(g.label);
  return labels;
}

// Box or violin traces, one per group, over a category axis of the group labels.
TypedFigure shape_figure(const char* trace_type, const char* title_kind, const Column& grouping,
                         const std::string& grouping_name, const Column& measured, const std::string& measured_name,
                         CategoryOrder order, FigureSize size, std::string_view fig_type) {
  const auto groups = groups_of(grouping, grouping_name, measured, measured_name, order);
  Figure figure = new_figure(fmt::format("{} of {} by {}", title_kind, measured_name, grouping_name));
  const bool is_box = std::string_view(trace_type) == "box";
  size_t count = 0;
  // The size is taken over all groups together, so one figure never mixes summarised boxes with
  // boxes made from raw values. Violins are not summarised, whatever the count.
  for (const auto& g : groups) count += g.values.size();
  std::vector<BoxSummary> summaries;
  for (size_t i = 0; i < groups.size(); ++i) {
    if (is_box && count > kFullDataLimit) {
      // A group without a present value has no box to draw.
      if (std::none_of(groups[i].values.begin(), groups[i].values.end(), [](double v) { return std::isfinite(v); }))
        continue;
      // A group skipped above still uses up its index, so the colours of later groups do not
      // shift. The summaries are kept because the note on thinned outliers is written once, after
      // the loop.
      summaries.push_back(box_summary(groups[i].values));
      for (auto& trace : summary_box_traces(groups[i].label, groups[i].label, summaries.back(), palette_color(i)))
        figure["data"].push_back(std::move(trace));
      continue;
    }
    Figure trace = {{"type", trace_type}, {"name", groups[i].label}, {"y", numbers_json(groups[i].values)}};
    // Draws single points only for values beyond the whiskers; the other values show through the
    // box alone.
    if (std::string_view(trace_type) == "box") trace["boxpoints"] = "outliers";
    trace["marker"] = {{"color", palette_color(i)}};
    figure["data"].push_back(std::move(trace));
  }
  Figure& layout = figure["layout"];
  layout["xaxis"]["title"]["text"] = "Categories of " + grouping_name;
  // The labels come from all groups, including those skipped for lack of values.
  set_category_axis(layout["xaxis"], labels_of(groups));
  layout["yaxis"]["title"]["text"] = measured_name;
  // The list is empty for violins and for boxes built from raw values.
  note_thinned_outliers(figure, summaries);
  apply_standard_style(figure, size);
  return {std::move(figure), std::string(fig_type)};
}

// Missing measured values arrive as NaN. They must go before minmax_element and the sort in
// distribution_bin_count, because NaN breaks the ordering both rely on.
std::vector<double> present(const std::vector<double>& values) {
  std::vector<double> out;
  for (double v : values)
    if (!std::isnan(v)) out.push_back(v);
  return out;
}

Figure density_histogram(const GroupValues& g, const std::vector<double>& values, double bin_size, size_t i) {
  // values must not be empty, since both iterators are dereferenced below. The bins start at the
  // group's own smallest value but share one size: with size 2, groups starting at 1 and 4.5 get
  // bins from 1 to 3 and from 4.5 to 6.5.
  const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
  // The density scaling gives each group's bars a total area of 1, so groups of different sizes
  // compare and the bars match the scale of the curve. The shared legendgroup ties bars, curve and
  // rug together, so one legend entry switches all three.
  return {{"type", "histogram"},
          {"name", g.label},
          {"legendgroup", g.label},
          {"x", numbers_json(values)},
          {"xaxis", "x"},
          {"yaxis", "y"},
          {"histnorm", "probability density"},
          {"xbins", {{"start", *lo}, {"end", *hi}, {"size", bin_size}}},
          {"opacity", 0.7},
          {"marker", {{"color", palette_color(i)}}}};
}

std::optional<Figure> density_curve(const GroupValues& g, const std::vector<double>& values, size_t i) {
  const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
  // The curve stops at the group's extremes and does not run out into tails beyond the data. As in
  // density_histogram, values must not be empty.
  const std::vector<double> grid = even_grid(*lo, *hi, DENSITY_POINTS);
  const auto density = gaussian_kde(values, grid);
  if (!density) return std::nullopt;  // a single value or no spread: no curve
  // The curve stays out of the legend because the histogram already supplies the group's entry.
  return Figure{{"type", "scatter"},       {"name", g.label},    {"legendgroup", g.label},
                {"x", numbers_json(grid)}, {"y", numbers_json(*density)}, {"xaxis", "x"},
                {"yaxis", "y"},            {"mode", "lines"},    {"showlegend", false},
                {"marker", {{"color", palette_color(i)}}}};
}

// The single values as ticks in a strip under the main panel, one row per group.
Figure rug(const GroupValues& g, const std::vector<double>& values, size_t i) {
  // The label is repeated once per value so that x and y have equal length, which puts all ticks
  // of a group on one row of the axis y2.
  return {{"type", "scatter"},
          {"name", g.label},
          {"legendgroup", g.label},
          {"x", numbers_json(values)},
          {"y", Figure::array_t(values.size(), g.label)},
          {"xaxis", "x"},
          {"yaxis", "y2"},
          {"mode", "markers"},
          {"showlegend", false},
          {"marker", {{"color", palette_color(i)}, {"symbol", "line-ns-open"}}}};
}

}  // namespace

// Groups come in ascending order here but by first appearance in multi_violin, so a group can
// change colour between the two: if B occurs before A in the data, B is second here and first
// there.
TypedFigure PLotDesigner::multi_boxplot(const Column& grouping, const std::string& grouping_name,
                                        const Column& measured, const std::string& measured_name, FigureSize size) {
  return shape_figure("box", "Box Plot", grouping, grouping_name, measured, measured_name, CategoryOrder::Ascending,
                      size, PlotTypes::MULTI_BOX);
}

TypedFigure PLotDesigner::multi_violin(const Column& grouping, const std::string& grouping_name,
                                       const Column& measured, const std::string& measured_name, FigureSize size) {
  return shape_figure("violin", "Violin Plot", grouping, grouping_name, measured, measured_name,
                      CategoryOrder::FirstAppearance, size, PlotTypes::MULTI_VIOLIN);
}

TypedFigure PLotDesigner::multi_hist_plot(const Column& grouping, const std::string& grouping_name,
                                          const Column& measured, const std::string& measured_name,
                                          FigureSize size) {
  const auto groups = groups_of(grouping, grouping_name, measured, measured_name, CategoryOrder::Ascending);
  Figure figure = new_figure(fmt::format("Distribution of {} over {}", measured_name, grouping_name));
  // No bins are set, so the renderer chooses them; multi_dist_plot below fixes a common size
  // instead. The low opacity keeps overlaid groups visible through each other.
  for (size_t i = 0; i < groups.size(); ++i)
    figure["data"].push_back({{"type", "histogram"},
                              {"name", groups[i].label},
                              {"x", numbers_json(groups[i].values)},
                              {"opacity", 0.4},
                              {"marker", {{"color", palette_color(i)}}}});
  Figure& layout = figure["layout"];
  layout["xaxis"]["title"]["text"] = "Value";
  layout["yaxis"]["title"]["text"] = "Frequency";
  layout["barmode"] = "overlay";
  layout["legend"]["title"]["text"] = "Groups";
  apply_standard_style(figure, size);
  return {std::move(figure), std::string(PlotTypes::MULTI_HIST_PLOT)};
}

// Missing measured values are dropped before binning and density estimation.
TypedFigure PLotDesigner::multi_dist_plot(const Column& grouping, const std::string& grouping_name,
                                          const Column& measured, const std::string& measured_name,
                                          FigureSize size) {
  const auto groups = groups_of(grouping, grouping_name, measured, measured_name, CategoryOrder::Ascending);
  // Runs parallel to groups. A group without present values keeps an empty entry, so index i still
  // fits its label and colour in the loops below.
  std::vector<std::vector<double>> values;
  std::vector<double> pool;
  for (const auto& g : groups) {
    values.push_back(present(g.values));
    pool.insert(pool.end(), values.back().begin(), values.back().end());
  }
  // distribution_bin_size would throw on an empty pool too, but without naming the variable.
  if (pool.empty()) throw std::invalid_argument("The variable " + measured_name + " has no values in any group");
  // One size from the pooled values makes bars equally wide in all groups.
  const double bin_size = distribution_bin_size(pool);

  Figure figure = new_figure(fmt::format("Distribution of {} over {}", measured_name, grouping_name));
  Figure& data = figure["data"];
  // Three passes instead of one, so that the curves come after all histograms and are drawn over
  // the bars of every group. The empty check is needed in each pass that looks for a smallest and
  // largest value.
  for (size_t i = 0; i < groups.size(); ++i)
    if (!values[i].empty()) data.push_back(density_histogram(groups[i], values[i], bin_size, i));
  for (size_t i = 0; i < groups.size(); ++i)
    if (!values[i].empty())
      if (auto curve = density_curve(groups[i], values[i], i)) data.push_back(std::move(*curve));
  for (size_t i = 0; i < groups.size(); ++i)
    if (!values[i].empty()) data.push_back(rug(groups[i], values[i], i));

  Figure& layout = figure["layout"];
  // Both panels share this x axis; anchoring it to y2 places it under the rug strip instead of
  // between the panels.
  layout["xaxis"] = {{"title", {{"text", "Value"}}}, {"domain", {0, 1}}, {"anchor", "y2"}, {"zeroline", false}};
  // The main panel takes the height from 0.35 to 1 and the rug strip 0 to 0.25, which leaves a gap
  // of 0.1 between them. Changing one domain means checking the other.
  layout["yaxis"] = {{"title", {{"text", "Density"}}}, {"domain", {0.35, 1}}, {"anchor", "free"}, {"position", 0}};
  // The rows of the strip carry no labels; the colours and the legend tell the groups apart.
  layout["yaxis2"] = {{"domain", {0, 0.25}}, {"anchor", "x"}, {"dtick", 1}, {"showticklabels", false}};
  layout["barmode"] = "overlay";
  layout["legend"]["title"]["text"] = "Groups";
  apply_standard_style(figure, size);
  return {std::move(figure), std::string(PlotTypes::MULTI_DIST_PLOT)};
}

}  // namespace morvane
