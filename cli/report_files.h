#pragma once
// Writing the Word reports the desktop program's export buttons write.

#include <string>
#include <vector>

#include "analysis/statvar.h"
#include "analysis/statanalysis.h"

namespace morvane::cli {

// The descriptives document of the variables at `path`; returns the exporter's status text and
// throws CliError("Export", status) when it failed.
std::string export_descriptives_report(const std::vector<StatvarPtr>& variables, const std::string& path);

// The results documents "stats_part_{k}.docx" in `dir`, created when missing; as above.
std::string export_results_reports(const std::vector<StatAnalysisPtr>& analyses, const std::string& dir);

}  // namespace morvane::cli
