/*
 * Turns a test's table into the texts a reader sees, and those into tab-separated lines.
 * shown_table first plans the columns, merging each pair of interval bounds into one, and then
 * fills every row from that plan. Cells are formatted by their source column name and not by the
 * header shown, so translating a header does not change how its numbers are written. Nothing is
 * written back to the source table, and the lookup sets are built once and only read.
 */
#include "analysis/shown_table.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "stats/statistical_functions/text_format.h"

namespace morvane {

namespace {

constexpr int64_t kMicrosPerDay = 86'400'000'000;

const std::map<std::string, std::string>& plain_headers() {
  static const std::map<std::string, std::string> headers{
      {"Group1", "Group 1"},
      {"Group2", "Group 2"},
      {"P-Value", "p"},
      {"pval", "p"},
      {"PR(>F)", "p"},
      {"Raw P", "p (unadjusted)"},
      {"Raw P-Value", "p (unadjusted)"},
      {"Adjusted P-Value", "p (adjusted)"},
      {"Mean Diff.", "Mean difference"},
      {"Median Diff.", "Median difference"},
      {"Median Diff", "Median difference"},
      {"diff", "Difference"},
      {"mean(A)", "Mean A"},
      {"mean(B)", "Mean B"},
      {"Std Err", "SE"},
      {"Std.Err.", "SE"},
      {"Coef.", "B"},
      {"Sum Sq", "Sum of squares"},
      {"DF", "df"},
      {"F-Value", "F"},
      {"log_odds", "Log odds"},
      {"Odds_Ratio", "Odds ratio"},
      {"Effect_Direction", "Direction"},
      {"CI95%", "95 % CI"},
  };
  return headers;
}

bool is_p_column(const std::string& column) {
  // These are source names, before plain_headers translates them. A p-value column missing here
  // would be written as an ordinary number.
  static const std::set<std::string> names{"P-Value", "pval", "PR(>F)", "Raw P", "Raw P-Value", "Adjusted P-Value"};
  return names.count(column) > 0;
}

// Lower and upper bounds of a confidence interval, as the tests name them.
bool is_interval_pair(const std::string& low, const std::string& high) {
  // The order counts: an upper bound standing before its lower bound is not merged.
  static const std::set<std::pair<std::string, std::string>> pairs{
      {"Lower CI", "Upper CI"}, {"CI_low", "CI_high"}, {"CI Low", "CI High"}};
  return pairs.count({low, high}) > 0;
}

// Row labels that only count the rows say nothing a reader needs.
bool labels_are_row_numbers(const DataTable& table) {
  // Labels 0, 1, 2 count as row numbers; 1, 2, 3 do not, and neither does a label of another type.
  // An empty index gives true.
  for (size_t r = 0; r < table.index.size(); ++r) {
    const auto* n = std::get_if<int64_t>(&table.index[r]);
    if (!n || *n != static_cast<int64_t>(r)) return false;
  }
  return true;
}

std::string label_text(const Value& label) {
  // Labels are the data's own values: "True" stays "True", only a midnight time goes.
  if (is_missing(label) || std::holds_alternative<DateTime>(label)) return shown_cell(label, Numbers::Exact);
  return text::label(label);
}

std::string column_cell(const std::string& column, const Value& value, Numbers numbers) {
  // Texts and missing values skip the conversion to a number and go through shown_cell.
  if (is_p_column(column) && !std::holds_alternative<std::string>(value) && !is_missing(value))
    return apa_p_text(to_number(value));
  return shown_cell(value, numbers);
}

const Value& cell_at(const DataTable& table, size_t r, size_t c) {
  // Static, because a reference to it is returned; it stands in for the cells that a short row
  // lacks.
  static const Value missing{};
  return c < table.rows[r].size() ? table.rows[r][c] : missing;
}

}  // namespace

std::string shown_header(const std::string& column) {
  const auto it = plain_headers().find(column);
  return it == plain_headers().end() ? column : it->second;
}

size_t symbol_length(const std::string& header) {
  static const std::set<std::string> symbols{"p", "t", "F", "df", "SE", "SD", "B", "N", "n", "M", "r", "z", "U", "W"};
  // Without a space, find gives npos and substr takes the whole header: "SE" gives 2, while "Mean
  // A" gives 0 because "Mean" is no symbol.
  const size_t end = header.find(' ');
  const std::string first = header.substr(0, end);
  return symbols.count(first) ? first.size() : 0;
}

std::string apa_p_text(double p) {
  if (std::isnan(p)) return "";
  // Compares the unrounded value, so 0.0009996 reads "< .001" although it would round to 0.001.
  if (p < 0.001) return "< .001";
  std::string text = fmt::format("{:.3f}", std::min(p, 1.0));
  // "0.012" becomes ".012"; "1.000" does not start with "0." and stays whole.
  if (text.rfind("0.", 0) == 0) text.erase(0, 1);
  return text;
}

std::string shown_cell(const Value& value, Numbers numbers) {
  if (is_missing(value)) return "";
  if (const auto* b = std::get_if<bool>(&value)) return *b ? "yes" : "no";
  if (const auto* x = std::get_if<double>(&value)) {
    if (std::isnan(*x)) return "";
    // 0.12345 times 1000 rounds to 123 and is shown as 0.123.
    return text::shortest(numbers == Numbers::Rounded ? std::nearbyint(*x * 1000) / 1000 : *x);
  }
  // A remainder of zero means midnight: 172,800,000,000 microseconds are exactly 2 days and become
  // Date{2}. Other times fall through to the full text.
  if (const auto* t = std::get_if<DateTime>(&value); t && t->micros % kMicrosPerDay == 0) {
    return to_text(Date{static_cast<int32_t>(t->micros / kMicrosPerDay)});
  }
  return to_text(value);
}

ShownTable shown_table(const DataTable& table, const std::optional<std::string>& label_header, Numbers numbers) {
  ShownTable shown;
  shown.label_column = label_header && !table.index.empty() && !labels_are_row_numbers(table);
  if (shown.label_column) shown.headers.push_back(*label_header);
  std::vector<std::pair<size_t, bool>> columns;  // source column, starts an interval pair
  for (size_t c = 0; c < table.columns.size(); ++c) {
    const bool pair = c + 1 < table.columns.size() && is_interval_pair(table.columns[c], table.columns[c + 1]);
    columns.emplace_back(c, pair);
    shown.headers.push_back(pair ? "95 % CI" : shown_header(table.columns[c]));
    // Skips the upper bound, which its pair has already used. Columns "Coef.", "CI_low", "CI_high"
    // give the headers "B" and "95 % CI" and the plan (0, false), (1, true).
    if (pair) ++c;
  }
  for (size_t r = 0; r < table.rows.size(); ++r) {
    std::vector<std::string>& row = shown.rows.emplace_back();
    if (shown.label_column) row.push_back(r < table.index.size() ? label_text(table.index[r]) : "");
    for (const auto& [c, pair] : columns) {
      if (!pair) {
        row.push_back(column_cell(table.columns[c], cell_at(table, r, c), numbers));
        continue;
      }
      const std::string low = shown_cell(cell_at(table, r, c), numbers);
      const std::string high = shown_cell(cell_at(table, r, c + 1), numbers);
      // Empty only if both bounds are; a single missing bound still shows the other, as in "[0.12,
      // ]".
      row.push_back(low.empty() && high.empty() ? "" : "[" + low + ", " + high + "]");
    }
  }
  return shown;
}

std::string tab_separated(const ShownTable& table) {
  auto line = [](const std::vector<std::string>& cells) {
    std::string out;
    for (size_t i = 0; i < cells.size(); ++i) {
      if (i) out += '\t';
      // Tabs and line breaks inside a cell become spaces, since they would otherwise split it into
      // further columns or rows.
      for (const char c : cells[i]) out += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
    }
    return out + '\n';
  };
  std::string text = line(table.headers);
  for (const auto& row : table.rows) text += line(row);
  return text;
}

}  // namespace morvane
