#include "analysis/statvar.h"

#include "data/identifier.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <type_traits>

#include "app/global_settings.h"
#include "app/log.h"
#include "data/date_detection.h"
#include "data/name_cleaner.h"
#include "plots/categories.h"
#include "plots/plot_designer.h"
#include "stats/statistical_functions/category_codes.h"
#include "stats/statistical_functions/normality.h"
#include "stats/statistical_functions/order_statistics.h"
#include "stats/statistical_functions/random_source.h"

namespace morvane {
namespace {

nlohmann::ordered_json value_json(const Value& v) {
  // The case numbers are positions in the Value variant, so reordering or inserting alternatives
  // there requires a change here. Position 0 falls to the default and becomes null.
  switch (v.index()) {
    case 1: return std::get<int64_t>(v);
    case 2: return std::get<double>(v);
    case 3: return std::get<bool>(v);
    case 4: return std::get<std::string>(v);
    case 5: case 6: return to_text(v);
    default: return nullptr;
  }
}

// Ascending order is what percentile_of_sorted and median_of_sorted need; missing cells are left
// out.
std::vector<double> sorted_present(const Column& column) {
  std::vector<double> values = column.present_numbers();
  std::sort(values.begin(), values.end());
  return values;
}

// Float cells are told apart by their text form, so 0.0 and -0.0 are two categories; cells
// of other kinds count on integer codes, one hash look-up per cell and no text built.
bool coded(const Column& column) { return column.kind() != ValueKind::Float; }

// Present values with their counts, most frequent first; equal counts in order of first
// appearance.
std::vector<std::pair<Value, size_t>> value_counts(const Column& column) {
  std::vector<std::pair<Value, size_t>> counts;
  if (coded(column)) {
    CategoryCodes codes = category_codes(column);
    counts.reserve(codes.labels.size());
    // Entries are made in label order, so a code is also the index of its entry until the sort
    // below.
    for (Value& label : codes.labels) counts.emplace_back(std::move(label), 0);
    for (int32_t code : codes.codes)
      if (code >= 0) ++counts[static_cast<size_t>(code)].second;
    // The sort must be stable to keep ties in order of appearance: counts a 2, b 3, c 2 become b,
    // a, c.
    std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return counts;
  }
  std::map<std::string, size_t> position;  // by text form, which is unique within one kind
  for (size_t i = 0; i < column.size(); ++i) {
    if (column.is_missing(i)) continue;
    Value v = column.at(i);
    // The current size is the index a new entry will get. For a text already seen, emplace changes
    // nothing and returns the earlier index.
    const auto [it, inserted] = position.emplace(to_text(v), counts.size());
    if (inserted) counts.emplace_back(std::move(v), 0);
    ++counts[it->second].second;
  }
  std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  return counts;
}

void require_numbers(const Column& column, const std::string& type) {
  if (!column.is_numeric())
    throw std::invalid_argument("A " + std::string(kind_name(column.kind())) + " column cannot be treated as " +
                                type + ": its values are not numbers.");
}

struct MeanAndSd {
  double mean, sd;  // sd: the sample standard deviation, NaN below two values
};

double sample_sd(double squares, double n) { return n > 1 ? std::sqrt(squares / (n - 1)) : std::nan(""); }

// The plain sums; where values near the ends of the doubles make them overflow, the same sums in
// units of the largest magnitude (every scaled value within ±1), so finite values give a finite
// mean and, unless the spread itself passes the largest double, a finite deviation.
MeanAndSd mean_and_sd(const std::vector<double>& values) {
  const double n = static_cast<double>(values.size());
  double sum = 0;
  for (double v : values) sum += v;
  const double mean = sum / n;
  double squares = 0;
  for (double v : values) squares += (v - mean) * (v - mean);
  if (std::isfinite(mean) && std::isfinite(squares)) return {mean, sample_sd(squares, n)};
  double scale = 0;
  for (double v : values) scale = std::max(scale, std::abs(v));
  if (!std::isfinite(scale) || scale == 0) return {mean, sample_sd(squares, n)};
  double scaled_sum = 0;
  for (double v : values) scaled_sum += v / scale;
  const double scaled_mean = scaled_sum / n;
  double scaled_squares = 0;
  for (double v : values) scaled_squares += (v / scale - scaled_mean) * (v / scale - scaled_mean);
  return {scaled_mean * scale, sample_sd(scaled_squares, n) * scale};
}

Descriptives continuous_descriptives(const Column& column) {
  require_numbers(column, kContinuous);
  const auto values = sorted_present(column);
  const auto [mean, sd] = mean_and_sd(values);
  const double q25 = percentile_of_sorted(values, 25), q75 = percentile_of_sorted(values, 75);
  Descriptives d;
  // The sorted values serve the normality checks too, unless a NaN spoils their order.
  const bool ordered = std::none_of(values.begin(), values.end(), [](double v) { return std::isnan(v); });
  d["normal_distribution"] = ordered ? normality_criteria_sorted(values).normal() : is_normally_distributed(column);
  d["mean"] = mean;
  d["STD"] = sd;
  d["median"] = median_of_sorted(values);
  d["IQR"] = q75 - q25;
  d["q25"] = q25;
  d["q75"] = q75;
  // Extremes keep the column's kind: an integer column's minimum is an integer.
  const bool whole = column.kind() == ValueKind::Integer;
  d["min"] = whole ? Descriptives(static_cast<int64_t>(values.front())) : Descriptives(values.front());
  d["max"] = whole ? Descriptives(static_cast<int64_t>(values.back())) : Descriptives(values.back());
  return d;
}

Descriptives datetime_descriptives(const Column& column) {
  if (column.kind() != ValueKind::Date && column.kind() != ValueKind::DateTime)
    throw std::invalid_argument("A " + std::string(kind_name(column.kind())) +
                                " column cannot be treated as datetime: its values are not dates.");
  // The column's size stands for "none found yet". At least one cell must be present, or at()
  // below would be called with that index.
  size_t lo = column.size(), hi = column.size();
  for (size_t i = 0; i < column.size(); ++i) {
    if (column.is_missing(i)) continue;
    // Cells are compared by their integer storage, and text is built only for the two extremes.
    if (lo == column.size() || column.int_data()[i] < column.int_data()[lo]) lo = i;
    if (hi == column.size() || column.int_data()[i] > column.int_data()[hi]) hi = i;
  }
  Descriptives d;
  d["min"] = to_text(column.at(lo));
  d["max"] = to_text(column.at(hi));
  return d;
}

Descriptives categorical_descriptives(const Column& column, double n, double missing) {
  const auto counts = value_counts(column);
  Descriptives d;
  d["nr_categ"] = counts.size();
  d["top_categ"] = value_json(counts[0].first);
  d["top_categ_c"] = counts[0].second;
  d["top_categ_p"] = static_cast<double>(counts[0].second) * 100.0 / (n + missing);
  d["top_categ_fp"] = static_cast<double>(counts[0].second) * 100.0 / n;
  // In order of first appearance, or in the order the user chose.
  std::vector<Value> values;
  if (coded(column)) {
    values = category_codes(column).labels;
  } else {
    std::map<std::string, bool> seen;
    for (size_t i = 0; i < column.size(); ++i) {
      if (column.is_missing(i)) continue;
      Value v = column.at(i);
      if (seen.emplace(to_text(v), true).second) values.push_back(std::move(v));
    }
  }
  Descriptives categories = Descriptives::array();
  if (column.category_order().empty()) {
    for (const Value& v : values) categories.push_back(value_json(v));
  } else {
    for (size_t i : category_order(values, column.category_order())) categories.push_back(value_json(values[i]));
  }
  d["categories"] = categories;
  return d;
}

Descriptives binary_descriptives(const Column& column, double n, double missing) {
  const auto counts = value_counts(column);
  Descriptives d;
  // Only the two most frequent values are described, under c1 and c2 with the suffixes c, p and
  // fp. A single distinct value yields the c1 keys alone.
  for (size_t k = 0; k < std::min<size_t>(2, counts.size()); ++k) {
    const std::string c = "c" + std::to_string(k + 1);
    const double count = static_cast<double>(counts[k].second);
    d[c] = value_json(counts[k].first);
    d[c + "c"] = counts[k].second;
    d[c + "p"] = count * 100.0 / (n + missing);
    d[c + "fp"] = count * 100.0 / n;
  }
  return d;
}

}  // namespace

namespace {

// Quartiles 10 and 20 give a range of 10 and fences at -5 and 35.
std::pair<double, double> fences_of(double q1, double q3) {
  const double iqr = q3 - q1;
  return {q1 - 1.5 * iqr, q3 + 1.5 * iqr};
}

}  // namespace

// Must agree with fences_of, because draw_desc_plot uses one or the other depending on whether the
// quartiles are already in the descriptives.
std::pair<double, double> outlier_fences(const Column& column) {
  const auto values = sorted_present(column);
  const double q1 = percentile_of_sorted(values, 25), q3 = percentile_of_sorted(values, 75);
  const double iqr = q3 - q1;
  return {q1 - 1.5 * iqr, q3 + 1.5 * iqr};
}

Statvar::Statvar(const Value& column_name, const Column& column, DateOrder date_order) {
  name = NameCleaner::instance().clean(column_name);
  data = convert_series_dtype(column);
  if (auto dates = detect_dates(column, date_order)) {
    data = std::move(*dates);
    type = kDatetime;
  }
}

Statvar::Statvar(const Value& column_name, Column&& column, DateOrder date_order) {
  name = NameCleaner::instance().clean(column_name);
  // Whole-number floating-point columns become integer ones; any other column is its own
  // data, and dates are detected in the column as it came.
  Column converted = column.kind() == ValueKind::Float ? convert_series_dtype(column) : Column();
  const bool kept = column.kind() != ValueKind::Float || converted.kind() == ValueKind::Float;
  std::optional<Column> dates;
  if (kept) {
    converted = Column();
    data = std::move(column);
    dates = detect_dates(data, date_order);
  } else {
    data = std::move(converted);
    dates = detect_dates(column, date_order);
  }
  if (dates) {
    data = std::move(*dates);
    type = kDatetime;
  }
}

Descriptives Statvar::compute_descriptives() const {
  // Keeps the variable's seed in force for the whole computation, so repeated calls on unchanged
  // data use the same draws.
  const random_source::SeedScope seed(draw_seed());
  const size_t missing = data.missing_count();
  const size_t n = data.size() - missing;
  Descriptives d;
  d["N"] = n;
  d["missing"] = missing;
  if (n == 0) return d;
  Descriptives by_type;
  const double dn = static_cast<double>(n), dm = static_cast<double>(missing);
  if (type == kContinuous) by_type = continuous_descriptives(data);
  else if (type == kDatetime) by_type = datetime_descriptives(data);
  else if (type == kCategorical) by_type = categorical_descriptives(data, dn, dm);
  else if (type == kBinary) by_type = binary_descriptives(data, dn, dm);
  else if (type != kLabel) throw std::invalid_argument("Unknown variable type \"" + type + "\".");
  // Copied in after N and missing, in the order in which they were made. For a label by_type is
  // still null, and iterating over it adds nothing.
  for (auto& [key, value] : by_type.items()) d[key] = value;
  return d;
}

std::optional<std::string> Statvar::type_reason() const {
  if (type != kLabel) return std::nullopt;
  return identifier_reason(name, data);
}

bool Statvar::generate_descriptives() {
  if (data.size() == data.missing_count()) {
    descriptives = compute_descriptives();  // N 0 and missing only
    return false;
  }
  if (type.empty()) type = classify_variable(name, data, measure);
  descriptives = compute_descriptives();
  return true;
}

void Statvar::draw_desc_plot(double height, double aspect_ratio, const FontTable& font_table) {
  const random_source::SeedScope seed(draw_seed());
  // Height, ratio and fonts are remembered so that redraw() can repeat this drawing after a change
  // of type or data.
  fig_height = height;
  fig_aspect_ratio = aspect_ratio;
  setting = font_table;
  // The width follows from the height: 300 with ratio 0.75 gives 400. The ratio must not be zero.
  const int width = static_cast<int>(height / aspect_ratio);
  const FigureSize size{width, static_cast<int>(height)};
  TypedFigure built;
  if (type == kContinuous) {
    // The fences from the quartiles the descriptives hold, else from the values.
    const auto [lo, hi] = descriptives.contains("q25") && descriptives.contains("q75") && descriptives["q25"].is_number()
                              ? std::pair<double, double>(fences_of(descriptives["q25"], descriptives["q75"]))
                              : outlier_fences(data);
    has_outliers = false;
    // The scan stops at the first outlier. A value exactly on a fence is not one, which matches
    // what delete_outliers keeps.
    for (size_t i = 0; i < data.size() && !has_outliers; ++i)
      if (!data.is_missing(i)) has_outliers = data.number(i) < lo || data.number(i) > hi;
    built = PLotDesigner::desc_histogram(data, name, size);
  } else if (type == kDatetime) {
    built = PLotDesigner::time_area_plot(data, name, size);
  } else {
    built = PLotDesigner::category_bar_plot(data, name, size);
  }
  built.figure["layout"]["width"] = width;
  // A whole height is written as an integer, so the layout holds 300 and not 300.0.
  if (height == std::floor(height)) built.figure["layout"]["height"] = static_cast<int64_t>(height);
  else built.figure["layout"]["height"] = height;
  figure = std::move(built.figure);
  fig_type = std::move(built.fig_type);
}

uint64_t Statvar::draw_seed() const {
  // Depends on the name and not on the column's position, so reordering a table leaves a
  // variable's draws unchanged while renaming it changes them.
  return random_source::seed_from(global_settings::get_random_seed(), {"variable", name});
}

void Statvar::redraw() {
  // Does nothing until a first drawing has set the height and the ratio.
  if (fig_height && fig_aspect_ratio) draw_desc_plot(*fig_height, *fig_aspect_ratio, setting.value_or(FontTable{}));
}

void Statvar::change_type(const std::string& new_type) {
  // A full copy, because the computation throws for a type the data cannot take. The catch block
  // then restores every field before passing the error on.
  Statvar before = *this;
  try {
    // Cleared because drawing sets the flag for continuous variables only.
    has_outliers = false;
    type = new_type;
    descriptives = compute_descriptives();
    redraw();
  } catch (...) {
    *this = std::move(before);
    throw;
  }
}

void Statvar::delete_outliers() {
  require_numbers(data, "continuous");
  has_outliers = false;
  const auto [lo, hi] = outlier_fences(data);
  // The outliers become missing cells in their rows rather than leaving the column: every
  // variable keeps one cell per row of the table, which the preparation steps and the Data
  // view pair by position.
  std::vector<size_t> outliers;
  for (size_t i = 0; i < data.size(); ++i)
    if (!data.is_missing(i) && (data.number(i) < lo || data.number(i) > hi)) outliers.push_back(i);
  const size_t removed = outliers.size();
  if (removed > 0) data = data.with_missing(outliers);
  // Outliers removed before (by an earlier removal, whose fences were wider) stay counted as
  // removed; the missing entries are the cells missing apart from them.
  const int64_t removed_before = descriptives.contains("removed") && descriptives["removed"].is_number_integer()
                                     ? std::max<int64_t>(0, descriptives["removed"].get<int64_t>())
                                     : 0;
  generate_descriptives();
  const int64_t missing = static_cast<int64_t>(data.missing_count());
  // Never more than are missing: a column an earlier version shortened lost its removed
  // cells instead of marking them.
  const int64_t all_removed = std::min(missing, removed_before + static_cast<int64_t>(removed));
  descriptives["missing"] = static_cast<size_t>(missing - all_removed);
  descriptives["removed"] = static_cast<size_t>(all_removed);
  redraw();
}

size_t Statvar::outlier_count() const {
  require_numbers(data, "continuous");
  const auto [lo, hi] = outlier_fences(data);
  size_t outside = 0;
  for (size_t i = 0; i < data.size(); ++i)
    outside += !data.is_missing(i) && (data.number(i) < lo || data.number(i) > hi);
  return outside;
}

namespace {

// Infinite numbers have no mean, spread or place on an axis: they are read as missing, and
// the column's problem line says how many, while the column still becomes a variable.
std::string infinities_problem(size_t count) {
  return std::to_string(count) + (count == 1 ? " infinite value was" : " infinite values were") +
         " read as missing.";
}

template <class TableRef>
ParsedVariables parse_columns(TableRef& table, bool consume) {
  NameCleaner::instance().clear_used();
  ParsedVariables out;
  for (auto& [name, stored, label, measure] : table.columns) {
    std::optional<Column> cleaned;
    if (stored.kind() == ValueKind::Float && std::any_of(stored.float_data().begin(), stored.float_data().end(),
                                                          [](double d) { return std::isinf(d); })) {
      cleaned = consume ? std::move(stored) : stored;
      out.problems.emplace_back(to_text(name), infinities_problem(cleaned->infinities_to_missing()));
    }
    const Column& column = cleaned ? *cleaned : stored;
    // A column with no value makes no variable; it is listed, so that a header the user can
    // see in the file does not vanish without a word.
    if (column.missing_count() == column.size()) {
      log::info("statvar", "Empty column " + to_text(name));
      out.problems.emplace_back(to_text(name), "the column has no values and was left out.");
      continue;
    }
    try {
      if constexpr (!std::is_const_v<TableRef>)
        if (consume) {
          out.variables.push_back(std::make_shared<Statvar>(name, cleaned ? std::move(*cleaned) : std::move(stored),
                                                                    table.date_order));
          out.variables.back()->label = label;
          out.variables.back()->measure = measure;
          stored = Column();
          continue;
        }
      out.variables.push_back(std::make_shared<Statvar>(name, column, table.date_order));
      out.variables.back()->label = label;
      out.variables.back()->measure = measure;
    } catch (const std::exception& e) {
      out.problems.emplace_back(to_text(name), e.what());
    }
    if constexpr (!std::is_const_v<TableRef>)
      if (consume) stored = Column();
  }
  return out;
}

}  // namespace

// The table is left unchanged, and each variable gets its own data.
ParsedVariables parse_dataframe(const Table& table) { return parse_columns(table, false); }

// A named rvalue reference is an lvalue, so the template sees a non-const Table. Its columns are
// emptied, while names and labels stay.
ParsedVariables parse_dataframe(Table&& table) { return parse_columns(table, true); }

}  // namespace morvane
