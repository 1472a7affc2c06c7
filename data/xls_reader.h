#pragma once
#include <string>
#include <string_view>

#include "data/table.h"

namespace morvane {

// The first worksheet of a legacy Excel 97-2003 (BIFF8) workbook; its first row is the
// header. Numbers, texts, booleans and date cells (recognised by their number format) keep
// their kinds. Every length and offset in the file is checked against what remains, so a
// malformed file gives ReadError and nothing else.
Table read_xls(const std::string& path);
Table read_xls_bytes(std::string_view bytes);

}  // namespace morvane
