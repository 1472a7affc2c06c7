#pragma once
// OpenDocument spreadsheets (.ods, as LibreOffice and others save them).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/table.h"

namespace morvane {

// A sheet of the spreadsheet, the first unless `sheet` names another (see choose_sheet); its
// first row that holds anything is the header. Numbers (also percentages and currencies),
// booleans and dates keep their kinds; other cells are their text. Repeated rows and cells
// are unfolded only where they hold something, within a budget, so a sheet that repeats a
// value over a million rows is refused instead of filling the memory. Throws ReadError.
Table read_ods(const std::string& path, const std::optional<std::string>& sheet = std::nullopt);
Table read_ods_bytes(std::string_view bytes, const std::optional<std::string>& sheet = std::nullopt);
// The names of the spreadsheet's sheets, in order.
std::vector<std::string> ods_sheet_names(const std::string& path);

}  // namespace morvane
