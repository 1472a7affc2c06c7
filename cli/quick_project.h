#pragma once
// The project the desktop program would save right after generating the descriptives and
// the quick statistics of a table.

#include <string>

#include "analysis/workers.h"
#include "data/prep/preparation.h"

namespace morvane::cli {

// Throws CliError titled "Error Saving Project" when the file cannot be written.
void save_quick_project(const std::string& path, const DescribedVariables& described,
                        const std::vector<StatAnalysisPtr>& quick, const prep::Preparation& preparation = {});

}  // namespace morvane::cli
