// Means with their 95 % confidence intervals over two factors: grouped bars of the cells of a
// two-way design, or one bar per level of every factor of a multi-factor test.

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "plots/categories.h"
#include "plots/figure_style.h"
#include "plots/grouped_values.h"
#include "plots/json_values.h"
#include "plots/palette.h"
#include "plots/plot_designer.h"
#include "plots/text_wrap.h"
#include "stats/statistical_functions/text_format.h"

namespace morvane {

namespace {

// The interval is symmetric about the mean, so one half-width per bar describes it.
Figure error_bars(const Figure& half_widths) {
  // The "data" type reads one half-width per bar from the array, in units of the y-axis and in the
  // order of the bars; a null entry leaves its bar without an interval.
  return {{"type", "data"}, {"symmetric", true}, {"array", half_widths}, {"visible", true}};
}

void check_rows(const GroupStatistics2& rows) {
  if (rows.empty()) throw std::invalid_argument("There are no group statistics to draw");
}

// std::unique drops only neighbouring duplicates, so the values must be sorted first: b, a, b
// becomes a, b, b and then a, b. The parameter is taken by value because it is reordered in place.
std::vector<Value> sorted_distinct(std::vector<Value> values) {
  sort_categories(values);
  values.erase(std::unique(values.begin(), values.end(), value_equal), values.end());
  return values;
}

Figure text_forms(const std::vector<Value>& values) {
  Figure out = Figure::array();
  for (const Value& v : values) out.push_back(text::label(v));
  return out;
}

// The bars of one second-factor category at every first-factor category. A combination
// without a row has no bar (null), so the other bars stay over their own category.
Figure cell_means_trace(const GroupStatistics2& rows, const Value& second, size_t k,
                        const std::vector<Value>& first_categories, const Figure& x) {
  // Each first-factor category adds exactly one entry to all three arrays, null or not, which
  // keeps them aligned with x.
  Figure means = Figure::array(), texts = Figure::array(), half_widths = Figure::array();
  for (const Value& first : first_categories) {
    // The first matching row wins; a second row for the same combination would be ignored.
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const GroupStatisticsRow2& r) {
      return value_equal(r.first, first) && value_equal(r.second, second);
    });
    const bool present = row != rows.end();
    means.push_back(present ? number_or_null(row->mean) : Figure(nullptr));
    texts.push_back(present ? number_or_null(round_to(row->mean, 2)) : Figure(nullptr));
    // Only the upper limit is read: a mean of 5.0 with ci_high 6.2 gives 1.2 on both sides. A
    // limit that is not finite becomes null, and the bar stays without its interval.
    half_widths.push_back(present ? number_or_null(row->ci_high - row->mean) : Figure(nullptr));
  }
  return {{"type", "bar"},
          {"name", text::label(second)},
          {"x", x},
          {"y", std::move(means)},
          {"error_y", error_bars(half_widths)},
          {"text", std::move(texts)},
          {"textposition", "auto"},
          {"marker", {{"color", palette_color(k)}}}};
}

}  // namespace

TypedFigure PLotDesigner::group_bar_plot_means(const std::string& first_name, const std::string& second_name,
                                               const std::string& measured_name, const GroupStatistics2& rows,
                                               FigureSize size) {
  check_rows(rows);
  // The categories come from the rows themselves, so a level without a row does not appear. Rows
  // (a, x), (a, y), (b, x) give the first categories a, b and the second x, y; the combination (b,
  // y) then gets null.
  std::vector<Value> firsts, seconds;
  for (const auto& row : rows) {
    firsts.push_back(row.first);
    seconds.push_back(row.second);
  }
  const std::vector<Value> first_categories = sorted_distinct(std::move(firsts));
  const std::vector<Value> second_categories = sorted_distinct(std::move(seconds));
  // The same array serves as x of every trace and as the axis categories, so its order must be
  // that of first_categories, which cell_means_trace walks.
  const Figure x = text_forms(first_categories);

  Figure figure = new_figure(fmt::format("Group Bar Plot for {} (Means with CIs)", measured_name));
  // The last second-factor category is drawn first; colours follow the sorted order.
  for (size_t k = second_categories.size(); k-- > 0;)
    figure["data"].push_back(cell_means_trace(rows, second_categories[k], k, first_categories, x));

  Figure& layout = figure["layout"];
  layout["xaxis"]["title"]["text"] = "Categories of " + first_name;
  set_category_axis(layout["xaxis"], x);
  layout["yaxis"]["title"]["text"] = "Mean " + measured_name;
  layout["barmode"] = "group";
  layout["legend"]["title"]["text"] = categories_legend_title(second_name);
  apply_standard_style(figure, size);
  return {std::move(figure), std::string(PlotTypes::GROUP_BAR_MEANS)};
}

// Draws a single trace with one bar per row, in the order the rows arrive; unlike
// group_bar_plot_means it neither sorts nor merges them. Here `first` is put in front as the name
// and `second` as the level, while factor_names only feeds the axis title.
TypedFigure PLotDesigner::mean_bar_groups(const std::vector<std::string>& factor_names,
                                          const std::string& measured_name, const GroupStatistics2& rows,
                                          FigureSize size) {
  check_rows(rows);
  Figure labels = Figure::array(), means = Figure::array(), texts = Figure::array(), half_widths = Figure::array();
  for (const auto& row : rows) {
    // The prefix keeps equal levels of different factors apart: "a: yes" and "b: yes" are two
    // categories, whereas a plain "yes" would put both bars at the same place on the axis.
    labels.push_back(group_label(text::label(row.first), row.second));
    means.push_back(number_or_null(row.mean));
    // The text is rounded to two decimals while the bar keeps the full mean, so 3.14159 is drawn
    // as it is and labelled 3.14.
    texts.push_back(number_or_null(round_to(row.mean, 2)));
    half_widths.push_back(number_or_null(row.ci_high - row.mean));
  }
  // Bars after the tenth get no colour entry and take the renderer's default.
  Figure colours = Figure::array();
  for (size_t i = 0; i < std::min(rows.size(), PALETTE.size()); ++i) colours.push_back(palette_color(i));

  Figure figure = new_figure("Bar Plot with Confidence Intervals");
  figure["data"].push_back({{"type", "bar"},
                            {"name", "Means with CIs"},
                            {"x", labels},
                            {"y", std::move(means)},
                            {"error_y", error_bars(half_widths)},
                            {"marker", {{"color", std::move(colours)}}},
                            {"text", std::move(texts)},
                            {"textposition", "auto"}});
  Figure& layout = figure["layout"];
  layout["xaxis"]["title"]["text"] = fmt::format("Categories of {}", fmt::join(factor_names, ", "));
  // Fixes the axis to the row order, so the levels of one factor stay together if the rows list
  // them together.
  set_category_axis(layout["xaxis"], labels);
  layout["yaxis"]["title"]["text"] = "Mean " + measured_name;
  apply_standard_style(figure, size);
  return {std::move(figure), std::string(PlotTypes::MULTI_MEAN_BAR_GROUP)};
}

}  // namespace morvane
