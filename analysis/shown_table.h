#pragma once
// Tables as a reader sees them, in the result cards and the reports: plain headers ("p",
// "Odds ratio", "95 % CI" for a pair of interval bounds), p-values as APA writes them
// ("< .001", ".012"), other numbers to three decimals, missing cells empty, dates without a
// midnight time, and row labels only where they mean something (never a bare 0, 1, 2, ...).
//
// The tables the tests return keep their own column names: projects and the command line's
// JSON read them. Only what is shown changes.

#include <optional>
#include <string>
#include <vector>

#include "data/data_table.h"

namespace morvane {

// How a table's numbers are written: rounded to three decimals (statistics), or as they are
// (counts).
enum class Numbers { Rounded, Exact };

struct ShownTable {
  std::vector<std::string> headers;
  std::vector<std::vector<std::string>> rows;  // one text per header
  bool label_column = false;                   // the first column holds the row labels
};

// The header a reader sees for a column name; names without a plainer form stay as they are.
std::string shown_header(const std::string& column);

// The length in bytes of the statistic symbol that starts a header ("p" of "p (adjusted)",
// "SE", "df"), which reports set in italics; 0 for a header that starts with a word.
size_t symbol_length(const std::string& header);

// A p-value as APA writes it: "< .001" below 0.001, else three decimals without the leading
// zero (".012", "1.000"); empty when it is not a number.
std::string apa_p_text(double p);

// A cell as shown: texts unchanged, "yes"/"no" for booleans, a date-time at midnight as its
// date, missing and NaN as empty, floating-point numbers to three decimals (Numbers::Rounded,
// in their shortest form, so "0.05", "12.0") or in full.
std::string shown_cell(const Value& value, Numbers numbers);

// The table as shown. Row labels lead under `label_header` when one is given and they are not
// simply the row numbers 0, 1, 2, ...; a pair of columns holding the lower and upper bound of a
// confidence interval becomes one column "95 % CI" of "[low, high]".
ShownTable shown_table(const DataTable& table, const std::optional<std::string>& label_header, Numbers numbers);

// Tab-separated text of the table, one line per row after the header line, for pasting into
// a spreadsheet.
std::string tab_separated(const ShownTable& table);

}  // namespace morvane
