#pragma once
// The project the desktop program would save right after generating the descriptives and
// the quick statistics of a table.

#include <string>

#include "cli/quick_statistics.h"

namespace morvane::cli {

// Throws CliError titled "Error Saving Project" when the file cannot be written.
void save_quick_project(const std::string& path, const DescribedVariables& described, const QuickStatistics& quick);

}  // namespace morvane::cli
