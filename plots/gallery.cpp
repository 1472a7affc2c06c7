/*
 * Builds the list of gallery entries, each pairing a builder's name and a case name with a closure
 * that makes the figure. The sample data here is generated while the list is put together and
 * copied into the closures, but a figure is only built when its closure is called. Samples for
 * single variables come first, then contingency tables, group statistics, grouped measurements and
 * a scatter plot. add_analysis_figures appends its own entries at the end.
 */
#include "plots/gallery.h"

#include <cmath>
#include <random>

#include "plots/plot_designer.h"

namespace morvane {

namespace {

const FigureSize VARIABLE_SIZE{800, 600};
const FigureSize ANALYSIS_SIZE{900, 675};

// Reproducible draws: the gallery shows the same figures every time.
std::vector<double> normal_sample(size_t n, double mean, double sd, unsigned seed) {
  // The generator is local and seeded on each call, so a sample depends only on its arguments and
  // not on which samples were drawn before it. Calls can be added or reordered without changing
  // the other figures.
  std::mt19937 gen(seed);
  std::normal_distribution<double> draw(mean, sd);
  std::vector<double> out(n);
  // Rounds to two decimals by way of hundredths: 171.2345 becomes 17123.45, then 17123, then
  // 171.23.
  for (double& v : out) v = std::round(draw(gen) * 100) / 100;
  return out;
}

Column with_extremes(std::vector<double> values, std::initializer_list<double> extremes) {
  values.insert(values.end(), extremes);
  return Column::from_doubles(std::move(values));
}

// Value i lies i steps after the start, so n values span n - 1 steps: 600 one-minute steps from
// 08:00 end at 17:59.
Column date_times(int64_t start_micros, int64_t step_micros, size_t n) {
  Column c(ValueKind::DateTime);
  for (size_t i = 0; i < n; ++i) c.append(DateTime{start_micros + static_cast<int64_t>(i) * step_micros});
  return c;
}

// Steps of 0 to `max_steps` units: irregular enough for their spread to pick the interval.
Column irregular_date_times(int64_t start_micros, int64_t unit_micros, int max_steps, size_t n) {
  Column c(ValueKind::DateTime);
  int64_t t = start_micros;
  // The comma expression raises i before it is used in the step, so the first gap is computed with
  // i = 1. With max_steps 240 the first gaps are 7919 % 241 = 207 units and 15838 % 241 = 173
  // units. A remainder of 0 would repeat the previous time.
  for (size_t i = 0; i < n; ++i, t += static_cast<int64_t>((i * 7919) % (max_steps + 1)) * unit_micros)
    c.append(DateTime{t});
  return c;
}

Column texts(std::initializer_list<const char*> values) {
  Column c(ValueKind::Text);
  for (const char* v : values) c.append_text(v);
  return c;
}

Column integers(const std::vector<int64_t>& values) {
  Column c(ValueKind::Integer);
  for (int64_t v : values) c.append(Value(v));
  return c;
}

// Times are counted in microseconds, so a minute is 60 million of them; the constants below build
// on this unit.
constexpr int64_t MINUTE = 60'000'000;
constexpr int64_t DAY = 1440 * MINUTE;
const int64_t JAN_2024 = int64_t{make_date(2024, 1, 1).days} * DAY;

using VariableBuilder = TypedFigure (*)(const Column&, const std::string&, FigureSize);

struct VariableSample {
  std::string case_name, variable;
  Column values;
};

std::vector<VariableSample> numeric_samples() {
  return {
      {"no_outliers", "Height_cm", Column::from_doubles(normal_sample(200, 170, 8, 1))},
      {"all_equal", "Constant", Column::from_doubles(std::vector<double>(30, 4.2))},
      {"outliers_both_sides", "Weight_kg", with_extremes(normal_sample(150, 70, 6, 2), {20, 25.5, 130, 142})},
      {"far_outlier", "Income", with_extremes(normal_sample(100, 3000, 400, 3), {1e9})},
  };
}

// The "year_ends" start goes back 80 * 365 days, which leaves out 20 leap days and so lands on 21
// January 1944. Its gaps reach up to 6 * 365 days, while "days" moves in whole hours, up to 240 at
// a time.
std::vector<VariableSample> time_samples() {
  return {
      {"one_minute_steps", "Logged_at", date_times(JAN_2024 + 8 * 60 * MINUTE, MINUTE, 600)},
      {"days", "Visit", irregular_date_times(JAN_2024, 60 * MINUTE, 240, 60)},
      {"month_ends", "Admission", irregular_date_times(JAN_2024, DAY, 200, 40)},
      {"year_ends", "Founded", irregular_date_times(JAN_2024 - 80 * 365 * DAY, DAY, 6 * 365, 25)},
      {"single_value", "Started", date_times(JAN_2024, DAY, 1)},
  };
}

std::vector<VariableSample> category_samples() {
  std::vector<int64_t> ages;
  // 7 and 12 share no factor, so twelve numbers in a row hit each remainder once: the ages 18 to
  // 29 occur five times each, in the mixed order 18, 25, 20, 27 and so on.
  for (int i = 0; i < 60; ++i) ages.push_back(18 + (i * 7) % 12);
  // The second list flags only the eighth entry, so the 0 at the end of the first list is a filler
  // and not a rating.
  Column with_missing = Column::from_ints({1, 2, 2, 3, 3, 3, 10, 0}, {0, 0, 0, 0, 0, 0, 0, 1});
  return {
      {"twelve_categories", "Age_group", integers(ages)},
      {"mixed_numbers_and_texts", "Code", texts({"9", "10", "a", "9", "B", "10", "9", "x"})},
      {"integers_with_missing", "Rating", with_missing},
  };
}

void add_variable_figures(std::vector<GalleryEntry>& out, const std::string& builder, VariableBuilder build,
                          const std::vector<VariableSample>& samples) {
  // Capturing by value copies the sample out of the reference `s`. The callers pass temporary
  // vectors, so a captured reference would dangle by the time the figure is built.
  for (const auto& s : samples)
    out.push_back({builder, s.case_name, [=] { return build(s.values, s.variable, VARIABLE_SIZE); }});
}

DataTable contingency(int rows, int columns) {
  DataTable t;
  for (int c = 0; c < columns; ++c) t.columns.push_back("level_" + std::to_string(c + 1));
  for (int r = 0; r < rows; ++r) {
    std::vector<Value> cells;
    // Gives uneven counts from 3 to 13 without random draws. Two rows by three columns come out as
    // 3, 10, 6 and 8, 4, 11.
    for (int c = 0; c < columns; ++c) cells.push_back(int64_t{3 + (r * 5 + c * 7) % 11});
    // Row 0 is "no" and any later row is "yes", so the labels are distinct for up to two rows.
    t.add_row(r == 0 ? Value(std::string("no")) : Value(std::string("yes")), std::move(cells));
  }
  return t;
}

GroupStatistics group_statistics(size_t groups) {
  GroupStatistics rows;
  for (size_t i = 0; i < groups; ++i) {
    // The means climb with a wobble and the half-widths cycle through four sizes, so neighbouring
    // bars differ. Group 1 (i = 0) has mean 20 and half-width 1.5, hence the interval 18.5 to
    // 21.5.
    const double mean = 20 + 3 * std::sin(static_cast<double>(i)) + i, half = 1.5 + 0.2 * (i % 4);
    rows.push_back({int64_t(i + 1), 30, mean, 4.0, half / 1.96, mean - half, mean + half});
  }
  return rows;
}

struct GroupedSample {
  std::string case_name;
  Column grouping, measured;
};

GroupedSample grouped(const std::string& case_name, size_t groups, size_t per_group) {
  std::vector<int64_t> labels;
  std::vector<double> values;
  for (size_t g = 0; g < groups; ++g) {
    // Each group has its own seed, and both centre and spread grow with g: g = 2 draws around 14
    // with a standard deviation of 2.1 from seed 12.
    const auto sample = normal_sample(per_group, 10 + 2.0 * g, 1.5 + 0.3 * g, 10 + static_cast<unsigned>(g));
    for (double v : sample) {
      // The labels are rotated by one, so three groups appear in the order 2, 3, 1 and a builder
      // that relies on row order shows it.
      labels.push_back(static_cast<int64_t>((g + 1) % groups + 1));  // group 2 appears first
      values.push_back(v);
    }
  }
  // Index 3 belongs to the first group only if per_group is at least 4.
  values[3] = 35;  // an outlier in the first group shown
  return {case_name, integers(labels), Column::from_doubles(values)};
}

}  // namespace

std::vector<GalleryEntry> gallery_entries() {
  std::vector<GalleryEntry> out;
  add_variable_figures(out, "desc_histogram", &PLotDesigner::desc_histogram, numeric_samples());
  add_variable_figures(out, "desc_area_plot", &PLotDesigner::desc_area_plot, numeric_samples());
  add_variable_figures(out, "desc_boxplot", &PLotDesigner::desc_boxplot, numeric_samples());
  add_variable_figures(out, "time_hist_plot", &PLotDesigner::time_hist_plot, time_samples());
  add_variable_figures(out, "time_area_plot", &PLotDesigner::time_area_plot, time_samples());
  add_variable_figures(out, "category_bar_plot", &PLotDesigner::category_bar_plot, category_samples());
  add_variable_figures(out, "category_pie_plot", &PLotDesigner::category_pie_plot, category_samples());

  for (const auto& [case_name, table_binding, column_binding] :
       {std::tuple{"two_by_three", contingency(2, 3), std::string("Grade")},
        std::tuple{"long_column_name", contingency(2, 4), std::string("treatment_response_after_twelve_weeks")}}) {
    // Named copies: lambdas cannot capture structured bindings before clang 16.
    const auto& table = table_binding;
    // Both names refer to elements of the loop's temporary list; the closures below copy the table
    // and the string and so can outlive the loop.
    const std::string& column_name = column_binding;
    out.push_back({"stack_bar_plot_percent", case_name,
                   [=] { return PLotDesigner::stack_bar_plot_percent("Smoker", column_name, table, ANALYSIS_SIZE); }});
    out.push_back({"stack_bar_plot_absolute", case_name,
                   [=] { return PLotDesigner::stack_bar_plot_absolute("Smoker", column_name, table, ANALYSIS_SIZE); }});
    out.push_back({"group_bar_plot_absolute", case_name,
                   [=] { return PLotDesigner::group_bar_plot_absolute("Smoker", column_name, table, ANALYSIS_SIZE); }});
  }

  // The case name is chosen by testing for 3, so another group count added here needs its own name
  // or it will share "twelve_groups" and the file name built from it.
  for (size_t groups : {3, 12}) {
    const std::string case_name = groups == 3 ? "three_groups" : "twelve_groups";
    const GroupStatistics rows = group_statistics(groups);
    out.push_back({"mean_bar", case_name, [=] { return PLotDesigner::mean_bar("Dose", "Pain", rows, ANALYSIS_SIZE); }});
    out.push_back({"mean_error_bars", case_name,
                   [=] { return PLotDesigner::mean_error_bars("Dose", "Pain", rows, ANALYSIS_SIZE); }});
    out.push_back({"mean_line", case_name, [=] { return PLotDesigner::mean_line("Dose", "Pain", rows, ANALYSIS_SIZE); }});
  }

  for (const GroupedSample& s : {grouped("three_groups", 3, 40), grouped("twelve_groups", 12, 15)}) {
    // The outer lambda may capture by reference because it is used only within this loop pass. The
    // inner one is stored in `out` and therefore copies the sample and the builder pointer.
    const auto add = [&](const std::string& builder, auto build) {
      out.push_back({builder, s.case_name, [=] { return build(s.grouping, "Site", s.measured, "Level", ANALYSIS_SIZE); }});
    };
    add("multi_boxplot", &PLotDesigner::multi_boxplot);
    add("multi_violin", &PLotDesigner::multi_violin);
    add("multi_hist_plot", &PLotDesigner::multi_hist_plot);
    add("multi_dist_plot", &PLotDesigner::multi_dist_plot);
  }

  std::vector<double> x = normal_sample(60, 10, 3, 7), y;
  // Each point gets its own noise seed, 100 + i; x = 10 gives 5 + 8 = 13 before the noise.
  for (size_t i = 0; i < x.size(); ++i) y.push_back(5 + 0.8 * x[i] + normal_sample(1, 0, 2, 100 + i)[0]);
  // The gaps are set after y has been computed, otherwise the missing x would make y[4] missing
  // too. They sit in different rows, which leaves 58 complete pairs out of 60.
  x[4] = NAN;
  y[9] = NAN;
  const Column xs = Column::from_doubles(x), ys = Column::from_doubles(y);
  out.push_back({"scatter_plot_with_line", "with_missing",
                 [=] { return PLotDesigner::scatter_plot_with_line(xs, "Hours", ys, "Score", ANALYSIS_SIZE); }});
  add_analysis_figures(out);
  return out;
}

}  // namespace morvane
