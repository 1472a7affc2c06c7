#pragma once
// Reading delimited text into a Table.
//
// Blank lines are skipped; the first remaining line is the header. Fields may be enclosed
// in double quotes, a doubled quote inside standing for one. Empty cells and the usual
// missing-value markers (NA, N/A, NaN, NULL, None, ...) are missing. Each column's kind:
// integer when every cell is a whole number and none is missing; floating point when every
// present cell is a number; boolean for True/False words; text otherwise.

#include <string>
#include <string_view>

#include "data/number_format.h"
#include "data/table.h"

namespace morvane {

struct TextOrigin;

struct CsvLimits {
  size_t max_header_bytes = 1 << 20;  // a header line longer than this is not a table
  size_t max_columns = kMaxTableColumns;
};

// Throws ReadError when the first non-blank line of `text` is longer than the limit, without
// reading further: a text that is one huge line is refused before it is read whole. `name`,
// when given, names the text in the error ("The file data.csv").
void check_first_line(std::string_view text, const CsvLimits& limits = {}, const std::string& name = {});

// How the text is split into cells and how its numbers are written. A plain character
// converts to the layout of that delimiter with plain numbers.
struct TextLayout {
  TextLayout(char delimiter_ = ',', NumberFormat numbers_ = {}) : delimiter(delimiter_), numbers(numbers_) {}
  char delimiter;
  NumberFormat numbers;
};

// Throws ReadError for a row with more fields than the header, a text without any line,
// or a header past the limits. `text` must be valid UTF-8.
Table read_delimited(std::string_view text, const TextLayout& layout, const CsvLimits& limits = {});

// The same for a file, read through a window: the file is never held in memory whole, and is
// checked to be UTF-8 text as it is read. The caller checks the first line beforehand. Errors
// name the text by the origin's name.
Table read_delimited_file(const TextOrigin& origin, const TextLayout& layout, const CsvLimits& limits = {});

}  // namespace morvane
