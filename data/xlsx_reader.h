#pragma once
#include <optional>
#include <string>
#include <vector>
#include <string_view>

#include "data/table.h"

namespace morvane {

// A worksheet of an Office Open XML workbook, the first unless `sheet` names another (see
// choose_sheet); its first row is the header.
// Shared and inline strings, numbers, booleans and date cells (recognised by their number
// format) keep their kinds; empty cells are missing. Throws ReadError for a file that is
// not a readable workbook or that exceeds the reader's size limits.
Table read_xlsx(const std::string& path, const std::optional<std::string>& sheet = std::nullopt);
Table read_xlsx_bytes(std::string_view bytes);
// The names of the workbook's worksheets, in order.
std::vector<std::string> xlsx_sheet_names(const std::string& path);

// True when an Excel number format code displays a date or time.
bool is_date_format_code(const std::string& code);

}  // namespace morvane
