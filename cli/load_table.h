#pragma once
#include <string>

#include "data/table.h"

namespace morvane::cli {

// The file loader's table; loader and reader failures become CliErrors.
Table load_table(const std::string& path);

}  // namespace morvane::cli
