#pragma once
#include <optional>
#include <string>
#include <vector>
#include <string_view>

#include "data/table.h"

namespace morvane {

// A worksheet of a legacy Excel 97-2003 (BIFF8) workbook, the first unless `sheet` names
// another (see choose_sheet); its first row is the header. Numbers, texts, booleans and date cells (recognised by their number format) keep
// their kinds. Every length and offset in the file is checked against what remains, so a
// malformed file gives ReadError and nothing else.
Table read_xls(const std::string& path, const std::optional<std::string>& sheet = std::nullopt);
Table read_xls_bytes(std::string_view bytes, const std::optional<std::string>& sheet = std::nullopt);
// The names of the workbook's worksheets, in order.
std::vector<std::string> xls_sheet_names(const std::string& path);

}  // namespace morvane
