#pragma once
// Reading one delimited-text cell: missing-value markers, whole numbers, decimal numbers
// and boolean words.

#include <array>
#include <cstdint>
#include <string_view>

namespace morvane::csv_cells {

// The cell texts read as missing, and only these. "None" is deliberately absent: tables use it
// as an answer (an outcome None / Some / Marked), so it stays a value.
inline constexpr std::array<std::string_view, 18> missing_markers{
    "",     "#N/A", "#N/A N/A", "#NA",  "-1.#IND", "-1.#QNAN", "-NaN", "-nan", "1.#IND",
    "1.#QNAN", "<NA>", "N/A",   "NA",   "NULL",    "NaN",      "n/a",  "nan",  "null"};

// True when the cell is one of missing_markers.
bool is_missing_marker(std::string_view cell);

inline std::string_view trim_spaces(std::string_view cell) {
  while (!cell.empty() && cell.front() == ' ') cell.remove_prefix(1);
  while (!cell.empty() && cell.back() == ' ') cell.remove_suffix(1);
  return cell;
}

// True, TRUE, true / False, FALSE, false.
inline bool is_true_word(std::string_view f) { return f == "True" || f == "TRUE" || f == "true"; }
inline bool is_false_word(std::string_view f) { return f == "False" || f == "FALSE" || f == "false"; }

// A whole number with optional sign that fits in 64 bits.
bool parse_int(std::string_view cell, int64_t& out);

// A decimal number (sign, digits, point, exponent; inf and infinity), correctly rounded;
// values beyond the double range become infinity or zero. `point` is the decimal mark.
bool parse_double(std::string_view cell, double& out, char point = '.');

}  // namespace morvane::csv_cells
