// One date or date-time variable: counts per regular calendar interval, as bars or as an
// area. The interval is the finest calendar step that keeps the figure readable.

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "plots/figure_style.h"
#include "plots/palette.h"
#include "plots/plot_designer.h"
#include "plots/time_intervals.h"

namespace morvane {

namespace {

// The interval the counts are taken over, as the title names it: "per month".
std::string interval_words(IntervalUnit unit) {
  switch (unit) {
    case IntervalUnit::Hour: return "per hour";
    case IntervalUnit::Day: return "per day";
    case IntervalUnit::MonthEnd: return "per month";
    case IntervalUnit::YearEnd: return "per year";
  }
  // Reached only by a value outside the enumerators; the function must still return something.
  return "per year";
}

// Rejects other kinds up front, with a message that names the variable and the kind it holds.
void require_times(const Column& values, const std::string& name) {
  if (values.kind() != ValueKind::Date && values.kind() != ValueKind::DateTime)
    throw std::invalid_argument("The variable " + name + " holds " + std::string(kind_name(values.kind())) +
                                " values, not dates");
}

// The unit travels with the counts because the figure titles name it.
struct TimeCounts {
  IntervalUnit unit;
  IntervalCounts counts;
};

// Runs the whole path from column to counts: check the kind, collect the present values, choose a
// step from their range, lay the edges and count. Both figures use it, so they show the same
// numbers for the same column.
TimeCounts counts_per_interval(const Column& values, const std::string& name) {
  require_times(values, name);
  const std::vector<int64_t> times = present_times(values);
  // A column with only missing values ends here too. The check must come before minmax_element(),
  // whose results could not be dereferenced for an empty list.
  if (times.empty()) throw std::invalid_argument("The variable " + name + " has no values");
  const auto [earliest, latest] = std::minmax_element(times.begin(), times.end());
  const IntervalStep step = choose_interval(*earliest, *latest);
  // The edges come from the same range and step, so they cover all values: with hourly steps,
  // times from 00:00 to 02:30 get edges at 0, 1, 2 and 3 hours.
  return {step.unit, count_in_intervals(times, interval_edges(*earliest, *latest, step))};
}

// Keeps the order of the counts, since x and y of the trace are paired by position. The hour from
// 08:00 to 09:00 is placed at 08:30.
Figure midpoint_texts(const IntervalCounts& counts) {
  Figure x = Figure::array();
  for (int64_t t : counts.midpoints) x.push_back(format_datetime(DateTime{t}));
  return x;
}

Figure time_figure(const std::string& title, const std::string& name, Figure trace, FigureSize size) {
  Figure figure = new_figure(title);
  figure["data"].push_back(std::move(trace));
  figure["layout"]["xaxis"]["title"]["text"] = name;
  figure["layout"]["yaxis"]["title"]["text"] = "Frequency";
  // Styling comes last, on a figure that already holds its trace and axis titles.
  apply_standard_style(figure, size);
  return figure;
}

}  // namespace

TypedFigure PLotDesigner::time_hist_plot(const Column& values, const std::string& name, FigureSize size) {
  const auto [unit, counts] = counts_per_interval(values, name);
  Figure trace = {{"type", "bar"},
                  {"x", midpoint_texts(counts)},
                  {"y", counts.counts},
                  {"marker", {{"color", palette_color(0)}}}};
  const std::string title = fmt::format("Histogram of {} {}", name, interval_words(unit));
  return {time_figure(title, name, std::move(trace), size), std::string(PlotTypes::TIME_HIST)};
}

// Differs from time_hist_plot() in the trace, the title and the type. Intervals without values
// keep a count of 0, so the line drops to zero there instead of bridging the gap.
TypedFigure PLotDesigner::time_area_plot(const Column& values, const std::string& name, FigureSize size) {
  const auto [unit, counts] = counts_per_interval(values, name);
  Figure trace = {{"type", "scatter"},
                  {"x", midpoint_texts(counts)},
                  {"y", counts.counts},
                  {"mode", "lines"},
                  {"fill", "tozeroy"},
                  {"line", {{"color", palette_color(0)}}}};
  const std::string title = fmt::format("Frequency of {} {}", name, interval_words(unit));
  return {time_figure(title, name, std::move(trace), size), std::string(PlotTypes::TIME_AREA)};
}

}  // namespace morvane
