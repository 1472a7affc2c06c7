#pragma once
#include <string>

#include "data/table.h"

namespace morvane {

// The first worksheet of a legacy Excel (BIFF) workbook through FreeXL; its first row is
// the header. Numbers, texts and date cells keep their kinds. Throws ReadError for a file
// FreeXL cannot read.
Table read_xls(const std::string& path);

}  // namespace morvane
