#pragma once
// Writing the reports the desktop program's export buttons write: Word documents, and the
// results as one HTML page or PDF file.

#include <string>
#include <vector>

#include "analysis/statvar.h"
#include "analysis/statanalysis.h"
#include "cli/command.h"
#include "export/page_setup.h"

namespace morvane::cli {

// The reports' paper: "--paper A4" or "--paper Letter" (in any case), else the locale's; throws
// UsageError for another paper.
PageSetup report_page_setup(const Args& args);

// The descriptives document of the variables at `path`, with the filter and weight lines at its
// top; returns the exporter's status text and throws CliError("Export", status) when it failed.
std::string export_descriptives_report(const std::vector<StatvarPtr>& variables, const std::string& path,
                                       const PageSetup& setup, const std::vector<std::string>& preparation_lines);

// The results documents "stats_part_{k}.docx" in `dir`, created when missing; as above.
std::string export_results_reports(const std::vector<StatAnalysisPtr>& analyses, const std::string& dir,
                                   const PageSetup& setup);

// Whether a results page path names a PDF file (.pdf) or an HTML page (.html, .htm); throws
// UsageError for another ending.
bool results_page_is_pdf(const std::string& path);

// One HTML page or one PDF file of the results (by the extension of `path`: .html, .htm or
// .pdf; another throws UsageError); as above.
std::string export_results_page(const std::vector<StatAnalysisPtr>& analyses, const std::string& path,
                                const PageSetup& setup);

}  // namespace morvane::cli
