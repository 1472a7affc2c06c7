// A contingency table as bars: one trace per column category over the row categories,
// stacked as row percentages or as counts, or grouped side by side.

#include <stdexcept>

#include "plots/figure_style.h"
#include "stats/statistical_functions/text_format.h"
#include "plots/json_values.h"
#include "plots/palette.h"
#include "plots/plot_designer.h"
#include "plots/text_wrap.h"

namespace morvane {

namespace {

enum class BarValues { RowPercent, Count };
enum class TraceOrder { TableOrder, Reversed };

// The whole difference between the three public builders. They fill it by position in braces, so a
// change in the field order must be repeated in each of them; the texts are string literals, which
// outlive the struct.
struct ContingencyStyle {
  BarValues values;
  TraceOrder order;
  const char* barmode;
  const char* title;
  const char* y_title;
};

// column_values reads rows[r][k] without a bounds check, so each row must be exactly as long as
// the list of columns before any trace is built.
void check_table(const DataTable& table) {
  if (table.row_count() == 0 || table.column_count() == 0)
    throw std::invalid_argument("The contingency table is empty");
  for (const auto& row : table.rows)
    if (row.size() != table.column_count())
      throw std::invalid_argument("The contingency table has rows of different lengths");
}

// One sum per row, in row order, so that totals[r] belongs to rows[r].
std::vector<double> row_totals(const DataTable& table) {
  std::vector<double> totals;
  for (const auto& row : table.rows) {
    double total = 0;
    for (const Value& cell : row) total += to_number(cell);
    totals.push_back(total);
  }
  return totals;
}

// Column k of the table as plotted: counts as they are, or shares of their row in percent.
std::vector<Value> column_values(const DataTable& table, size_t k, BarValues kind) {
  // The totals are needed for percentages only. For a row {3, 1} the total is 4, so column 0 gives
  // 3 / 4 * 100 = 75 and column 1 gives 25. A row of zeros gives 0 / 0, a NaN, which bar_trace
  // writes as null.
  const std::vector<double> totals = kind == BarValues::RowPercent ? row_totals(table) : std::vector<double>{};
  std::vector<Value> out;
  for (size_t r = 0; r < table.row_count(); ++r) {
    const Value& cell = table.rows[r][k];
    // Counts are passed on as the original Value, so an integer cell is still an integer when
    // bar_trace looks at its type.
    if (kind == BarValues::Count) out.push_back(cell);
    else out.push_back(to_number(cell) / totals[r] * 100);
  }
  return out;
}

Figure bar_trace(const DataTable& table, size_t k, const Figure& row_categories, BarValues kind) {
  Figure y = Figure::array(), text = Figure::array();
  for (const Value& v : column_values(table, k, kind)) {
    // Integers are written as JSON integers; the rest goes through number_or_null, because JSON
    // cannot hold NaN or infinity.
    y.push_back(std::holds_alternative<int64_t>(v) ? Figure(std::get<int64_t>(v)) : number_or_null(to_number(v)));
    // The bar keeps its full precision and only its text is rounded: a share of 1/3 is drawn at
    // 33.333... and labelled 33.33.
    text.push_back(rounded_cell(v));
  }
  return {{"type", "bar"},         {"name", table.columns[k]}, {"x", row_categories},
          {"y", std::move(y)},     {"text", std::move(text)}, {"textposition", "auto"},
          {"marker", {{"color", palette_color(k)}}}};
}

TypedFigure contingency_figure(const std::string& row_name, const std::string& column_name,
                               const DataTable& table, FigureSize size, const ContingencyStyle& style,
                               std::string_view fig_type) {
  check_table(table);
  Figure row_categories = Figure::array();
  // Labels and bar heights pair by position, so the index has to run in the same order as the
  // rows.
  for (const Value& label : table.index) row_categories.push_back(text::label(label));

  Figure figure = new_figure(style.title);
  const size_t n = table.column_count();
  // With three columns and Reversed, i = 0, 1, 2 draws k = 2, 1, 0, and column 0 still has colour
  // 0.
  for (size_t i = 0; i < n; ++i) {
    // The colour follows the column's place in the table, not the drawing order.
    const size_t k = style.order == TraceOrder::Reversed ? n - 1 - i : i;
    figure["data"].push_back(bar_trace(table, k, row_categories, style.values));
  }
  Figure& layout = figure["layout"];
  layout["xaxis"]["title"]["text"] = "Categories of " + row_name;
  set_category_axis(layout["xaxis"], row_categories);
  layout["yaxis"]["title"]["text"] = style.y_title;
  // The renderer stacks traces from the bottom up and groups them from left to right in drawing
  // order, so Reversed puts the first table column on top of a stack or at the right of a group.
  layout["barmode"] = style.barmode;
  layout["legend"]["title"]["text"] = categories_legend_title(column_name);
  apply_standard_style(figure, size);
  return {std::move(figure), std::string(fig_type)};
}

}  // namespace

TypedFigure PLotDesigner::stack_bar_plot_percent(const std::string& row_name, const std::string& column_name,
                                                 const DataTable& contingency, FigureSize size) {
  // The shares of a row add up to 100, so stacks of rows with a nonzero total are equally high and
  // only their composition differs. Table order puts the first column at the bottom.
  const ContingencyStyle style{BarValues::RowPercent, TraceOrder::TableOrder, "stack", "Stacked Bar Plot",
                               "Percent"};
  return contingency_figure(row_name, column_name, contingency, size, style, PlotTypes::STACK_BAR_PERCENT);
}

TypedFigure PLotDesigner::stack_bar_plot_absolute(const std::string& row_name, const std::string& column_name,
                                                  const DataTable& contingency, FigureSize size) {
  // Here the height of a stack is the row's total count, so rows of different size show as
  // different heights.
  const ContingencyStyle style{BarValues::Count, TraceOrder::Reversed, "stack", "Stacked Bar Plot", "Count"};
  return contingency_figure(row_name, column_name, contingency, size, style, PlotTypes::STACK_BAR_ABSOLUTE);
}

TypedFigure PLotDesigner::group_bar_plot_absolute(const std::string& row_name, const std::string& column_name,
                                                  const DataTable& contingency, FigureSize size) {
  // Differs from the absolute stack in bar mode and title only; the heights are the same counts,
  // each bar now starting at zero.
  const ContingencyStyle style{BarValues::Count, TraceOrder::Reversed, "group", "Group Bar Plot", "Count"};
  return contingency_figure(row_name, column_name, contingency, size, style, PlotTypes::GROUP_BAR_ABSOLUTE);
}

}  // namespace morvane
