// One numeric variable: histogram and area plot with the outliers apart, and the box plot.

#include <fmt/format.h>

#include "plots/bin_counts.h"
#include "plots/builder_input.h"
#include "plots/figure_style.h"
#include "plots/json_values.h"
#include "plots/large_figures.h"
#include "plots/outlier_bins.h"
#include "plots/palette.h"
#include "plots/plot_designer.h"

namespace morvane {

namespace {

// The values within the usual range, drawn beside the outliers; they need not be normally
// distributed, so the key says no more than that.
constexpr const char* kValuesName = "Values";

// Many values go into the figure as counts per bin, which draw the same bars.
Figure histogram_trace(const std::string& name, const std::vector<double>& x, double start, double end,
                       double size, size_t colour) {
  Figure trace = {{"type", "histogram"}, {"name", name}};
  // The limit applies to this trace's own values, so in one figure the normal data can be binned
  // while the few outliers still go in value by value.
  if (x.size() > kFullDataLimit) {
    const BinnedCounts binned = binned_counts(x, start, end, size);
    trace["x"] = numbers_json(binned.centres);
    trace["y"] = numbers_json(binned.counts);
    // Each centre stands for many values, so the renderer must add up y within a bin; counting the
    // points would give every filled bin a height of 1.
    trace["histfunc"] = "sum";
  } else {
    trace["x"] = numbers_json(x);
  }
  // Both forms get the same bins, which is what keeps the bars equal whether the values or their
  // counts were sent.
  trace["xbins"] = {{"start", start}, {"end", end}, {"size", size}};
  trace["marker"] = {{"color", palette_color(colour)}};
  return trace;
}

Figure area_trace(const std::string& name, const std::vector<double>& x, const std::vector<int64_t>& y,
                  size_t colour) {
  return {{"type", "scatter"},   {"name", name},        {"x", numbers_json(x)}, {"y", y},
          {"mode", "lines"},     {"fill", "tozeroy"},   {"line", {{"color", palette_color(colour)}}}};
}

// The outlier bins run from the lowest outlier edge to the highest. With outliers on one
// side only, they end (or start) at the normal range, so outliers closer to it than one
// bin width are still counted.
Figure outlier_histogram(const OutlierSplit& split) {
  // Call this only when there are outliers: without edges on either side the range would run
  // backwards, from max_normal to min_normal. With a normal range of 10 to 20 and upper edges
  // ending at 50, the bins run from 20 to 50.
  const double start = split.lower_edges.empty() ? split.max_normal() : split.lower_edges.front();
  const double end = split.upper_edges.empty() ? split.min_normal() : split.upper_edges.back();
  return histogram_trace("Outliers", split.outliers, start, end, split.outlier_step, 1);
}

// Joins the edges in ascending order, as bin_counts requires. A gap between two parts becomes a
// bin of its own: lower edges 0, 5 and normal edges 10, 12 give the bins 0 to 5, 5 to 10 and 10 to
// 12. Where two parts share an edge, the bin between them has no width.
std::vector<double> all_edges(const OutlierSplit& split) {
  std::vector<double> edges = split.lower_edges;
  edges.insert(edges.end(), split.normal_edges.begin(), split.normal_edges.end());
  edges.insert(edges.end(), split.upper_edges.begin(), split.upper_edges.end());
  return edges;
}

}  // namespace

TypedFigure PLotDesigner::desc_histogram(const Column& values, const std::string& name, FigureSize size) {
  const OutlierSplit split = split_outliers(present_numeric(values, name));
  // "with Outliers" only when the figure shows some.
  Figure figure = new_figure(fmt::format("Histogram of {}{}", name, split.has_outliers() ? " with Outliers" : ""));
  figure["data"].push_back(histogram_trace(kValuesName, split.normal, split.min_normal(), split.max_normal(),
                                           split.bin_width, 0));
  if (split.has_outliers()) figure["data"].push_back(outlier_histogram(split));
  Figure& layout = figure["layout"];
  layout["xaxis"]["title"]["text"] = name;
  layout["yaxis"]["title"]["text"] = "Frequency";
  layout["barmode"] = "stack";
  layout["showlegend"] = split.has_outliers();  // one trace needs no key
  apply_standard_style(figure, size);
  return {std::move(figure), std::string(PlotTypes::DESC_HIST)};
}

TypedFigure PLotDesigner::desc_area_plot(const Column& values, const std::string& name, FigureSize size) {
  const OutlierSplit split = split_outliers(present_numeric(values, name));
  const std::vector<double> edges = all_edges(split);
  const std::vector<double> midpoints = bin_midpoints(edges);
  Figure figure = new_figure(fmt::format("Frequency of {}{}", name, split.has_outliers() ? " with Outliers" : ""));
  figure["data"].push_back(area_trace(kValuesName, midpoints, bin_counts(split.normal, edges), 0));
  if (split.has_outliers())
    figure["data"].push_back(area_trace("Outliers", midpoints, bin_counts(split.outliers, edges), 1));
  Figure& layout = figure["layout"];
  layout["xaxis"]["title"]["text"] = name;
  layout["yaxis"]["title"]["text"] = "Frequency";
  layout["showlegend"] = split.has_outliers();
  apply_standard_style(figure, size);
  return {std::move(figure), std::string(PlotTypes::DESC_AREA)};
}

TypedFigure PLotDesigner::desc_boxplot(const Column& values, const std::string& name, FigureSize size) {
  Figure figure = new_figure(fmt::format("{} Boxplot", name));
  std::vector<double> present = present_numeric(values, name);
  if (present.size() > kFullDataLimit) {
    // The summary takes over the vector, so present must not be read after this line in this
    // branch.
    const BoxSummary summary = box_summary(std::move(present));
    for (auto& trace : summary_box_traces(name, name, summary, palette_color(0))) figure["data"].push_back(std::move(trace));
    note_thinned_outliers(figure, {summary});
  } else {
    // Below the limit the renderer gets the values themselves and works out the quartiles and
    // outliers.
    figure["data"].push_back({{"type", "box"},
                              {"name", name},
                              {"y", numbers_json(present)},
                              {"marker", {{"color", palette_color(0)}}}});
  }
  figure["layout"]["yaxis"]["title"]["text"] = "Values";
  apply_standard_style(figure, size);
  return {std::move(figure), std::string(PlotTypes::DESC_BOX)};
}

}  // namespace morvane
