#pragma once
#include <string>
#include <string_view>

#include "data/table.h"

namespace morvane {

// The first worksheet of an Office Open XML workbook; its first row is the header.
// Shared and inline strings, numbers, booleans and date cells (recognised by their number
// format) keep their kinds; empty cells are missing. Throws ReadError for a file that is
// not a readable workbook or that exceeds the reader's size limits.
Table read_xlsx(const std::string& path);
Table read_xlsx_bytes(std::string_view bytes);

// True when an Excel number format code displays a date or time.
bool is_date_format_code(const std::string& code);

}  // namespace morvane
