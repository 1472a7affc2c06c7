#pragma once
// Reading delimited text into a Table.
//
// Blank lines are skipped; the first remaining line is the header. Fields may be enclosed
// in double quotes, a doubled quote inside standing for one. Empty cells and the usual
// missing-value markers (NA, N/A, NaN, NULL, None, ...) are missing. Each column's kind:
// integer when every cell is a whole number and none is missing; floating point when every
// present cell is a number; boolean for True/False words; text otherwise.

#include <string_view>

#include "data/table.h"

namespace morvane {

struct CsvLimits {
  size_t max_header_bytes = 1 << 20;  // a header line longer than this is not a table
  size_t max_columns = 20'000;
};

class MappedFile;

// Throws ReadError when the first non-blank line of `text` is longer than the limit, without
// reading further: a text that is one huge line is refused before it is read whole.
void check_first_line(std::string_view text, const CsvLimits& limits = {});

// Throws ReadError for a row with more fields than the header, a text without any line,
// or a header past the limits. `text` must be valid UTF-8.
// When `text` lies in `source`, the pages the reader has passed are released as it goes,
// so a large file is never held in memory whole next to its columns.
Table read_delimited(std::string_view text, char delimiter, const CsvLimits& limits = {},
                     const MappedFile* source = nullptr);

}  // namespace morvane
