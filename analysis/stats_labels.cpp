// The rows of a variable's summary table, as the variable card and the Word export show them.

#include <algorithm>
#include <cmath>
#include <map>

#include "analysis/statvar.h"
#include "stats/statistical_functions/category_codes.h"
#include "plots/categories.h"
#include "stats/statistical_functions/value_order.h"
#include "stats/statistical_functions/text_format.h"

namespace morvane {
namespace {

// Shortest form: integers without decimal point, doubles as they read back ("2.5", "2.0").
std::string number_text(const nlohmann::ordered_json& v) {
  // This check also holds for unsigned numbers, such as the counts that were stored from size_t.
  if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
  if (v.is_number_float()) return text::shortest(v.get<double>());
  if (v.is_boolean()) return v.get<bool>() ? "True" : "False";
  if (v.is_string()) return v.get<std::string>();
  // Null and nested values fall through to their JSON text, so null reads "null".
  return v.dump();
}

// A category as the group labels show it: a whole number of a floating-point column reads "8".
std::string category_text(const nlohmann::ordered_json& v) {
  return v.is_number_float() ? text::label(Value{v.get<double>()}) : number_text(v);
}

// Places are fixed, so trailing zeros stay: 2.5 with three places reads "2.500". The value must be
// a number, or the conversion throws.
std::string decimals(const nlohmann::ordered_json& v, int places) {
  return text::fixed(v.get<double>(), places);
}

// Rounded to 3 decimals and written in its shortest form; integers stay integers.
std::string rounded_number(const nlohmann::ordered_json& v) {
  // Ties go to the even digit: 0.0625 becomes 0.062.
  if (!v.is_number_float()) return number_text(v);
  return text::shortest(text::round_half_even(v.get<double>(), 3));
}

// The key is written by Statvar::delete_outliers and is absent from freshly computed descriptives,
// where "0" is shown.
std::string removed_text(const Descriptives& d) { return d.contains("removed") ? number_text(d["removed"]) : "0"; }

void counts_rows(const Statvar& v, std::vector<StatsLabel>& rows) {
  rows.emplace_back("N Entries", number_text(v.descriptives["N"]));
  rows.emplace_back("Missing Entries", number_text(v.descriptives["missing"]));
}

// One row per category in value order: numbers by value ("8, 10, 12"), texts as texts; a
// whole number of a floating-point column reads without ".0".
void category_rows(const Column& data, std::vector<StatsLabel>& rows) {
  std::map<Value, size_t, ValueOrder> counts;
  if (data.kind() == ValueKind::Float) {
    for (size_t i = 0; i < data.size(); ++i)
      if (!data.is_missing(i)) ++counts[Value{data.number(i) + 0.0}];  // 0.0 and -0.0 are one category
  } else {  // counted on integer codes
    const CategoryCodes codes = category_codes(data);
    std::vector<size_t> per_code(codes.labels.size(), 0);
    for (int32_t code : codes.codes)
      if (code >= 0) ++per_code[static_cast<size_t>(code)];
    for (size_t c = 0; c < codes.labels.size(); ++c) counts[codes.labels[c]] += per_code[c];
  }
  std::vector<Value> values;
  for (const auto& [value, _] : counts) values.push_back(value);
  for (size_t i : category_order(values, data.category_order()))
    rows.emplace_back(text::label(values[i]), std::to_string(counts[values[i]]));
}

// A date-time at midnight reads as its date: "2016-01-01", not "2016-01-01 00:00:00".
std::string without_midnight(std::string text) {
  constexpr std::string_view kMidnight = " 00:00:00";
  if (text.size() > kMidnight.size() && text.compare(text.size() - kMidnight.size(), kMidnight.size(), kMidnight) == 0)
    text.resize(text.size() - kMidnight.size());
  return text;
}

}  // namespace

std::vector<StatsLabel> Statvar::get_stats_labels() const {
  std::vector<StatsLabel> rows;
  const Descriptives& d = descriptives;
  const bool described = d.contains("N") && d["N"].get<int64_t>() > 0;
  if (type == kLabel) rows.emplace_back("LABEL", "Not for statistics");
  counts_rows(*this, rows);
  if (type == kContinuous || type == kCategorical || type == kLabel) rows.emplace_back("Removed Entries", removed_text(d));
  if (!described) return rows;

  if (type == kContinuous) {
    rows.emplace_back("Distribution", d["normal_distribution"].get<bool>() ? "Normal" : "Not Normal");
    rows.emplace_back("Mean ± SD", decimals(d["mean"], 3) + " ± " + decimals(d["STD"], 3));
    rows.emplace_back("Median (IQR)", decimals(d["median"], 3) + " (" + decimals(d["IQR"], 3) + ")");
    rows.emplace_back("25%", decimals(d["q25"], 3));
    rows.emplace_back("75%", decimals(d["q75"], 3));
    rows.emplace_back("Min", rounded_number(d["min"]));
    rows.emplace_back("Max", rounded_number(d["max"]));
  } else if (type == kDatetime) {
    rows.emplace_back("Min", without_midnight(number_text(d["min"])));
    rows.emplace_back("Max", without_midnight(number_text(d["max"])));
  } else if (type == kCategorical) {
    rows.emplace_back("N of categories", number_text(d["nr_categ"]));
    rows.emplace_back("Top category", category_text(d["top_categ"]));
    rows.emplace_back("Top category count", decimals(d["top_categ_c"], 0));
    rows.emplace_back("Top category %", decimals(d["top_categ_p"], 3));
    rows.emplace_back("Top category valid %", decimals(d["top_categ_fp"], 3));
    rows.emplace_back("Categories", "");
    category_rows(data, rows);
  } else if (type == kBinary) {
    rows.emplace_back("Category 1", number_text(d["c1"]));
    rows.emplace_back("Category 1 count", number_text(d["c1c"]));
    rows.emplace_back("Category 1 %", decimals(d["c1p"], 0));
    rows.emplace_back("Category 1 valid %", decimals(d["c1fp"], 3));
    if (d.contains("c2")) {
      rows.emplace_back("Category 2", number_text(d["c2"]));
      rows.emplace_back("Category 2 count", number_text(d["c2c"]));
      rows.emplace_back("Category 2 %", decimals(d["c2p"], 3));
      rows.emplace_back("Category 2 valid %", decimals(d["c2fp"], 3));
    }
  }
  return rows;
}

}  // namespace morvane
