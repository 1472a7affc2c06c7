#pragma once
// The project the desktop program would save right after generating the descriptives and
// the quick statistics of a table.

#include <string>

#include "analysis/quick_results.h"
#include "analysis/workers.h"
#include "cli/preparation_options.h"

namespace morvane::cli {

// The quick results are stored as their numbers; their analyses, built again when the
// project is opened, get `lines` (how the table was prepared) under their texts. The steps
// are stored with the variables as loaded, so the desktop program can change them. Throws
// CliError titled "Error Saving Project" when the file cannot be written.
void save_quick_project(const std::string& path, const DescribedVariables& described, const QuickResults& quick,
                        const std::vector<std::string>& lines, const UsedPreparation& preparation);

}  // namespace morvane::cli
