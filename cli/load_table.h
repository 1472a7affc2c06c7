#pragma once
#include <string>

#include "data/load_options.h"
#include "data/table.h"

namespace morvane::cli {

// The file loader's table, read with the user's options; "-" reads standard input as
// delimited text (gzip-compressed or not). Loader and reader failures become CliErrors.
Table load_table(const std::string& path, const LoadOptions& options = {});

}  // namespace morvane::cli
