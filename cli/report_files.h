#pragma once
// Writing the reports the desktop program's export buttons write: Word documents, and the
// results as one HTML page or PDF file.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/statvar.h"
#include "analysis/statanalysis.h"
#include "cli/command.h"
#include "export/exporter.h"
#include "export/page_setup.h"

namespace morvane::cli {

// The reports' paper: "--paper A4" or "--paper Letter" (in any case), else the locale's; throws
// UsageError for another paper.
PageSetup report_page_setup(const Args& args);

// The descriptives document of the variables at `path`, with the filter and weight lines at its
// top; returns the exporter's status text and throws CliError("Export", status) when it failed.
std::string export_descriptives_report(const std::vector<StatvarPtr>& variables, const std::string& path,
                                       const PageSetup& setup, const std::vector<std::string>& preparation_lines);

// The results documents "stats_part_{k}.docx" in `dir`, created when missing, of `count`
// analyses that `part` builds one document at a time, the first document opening with
// `preface`; as above.
std::string export_results_reports(size_t count, const AnalysisPart& part, const std::optional<std::string>& preface,
                                   const std::string& dir, const PageSetup& setup);

// Whether a results page path names a PDF file (.pdf) or an HTML page (.html, .htm); throws
// UsageError for another ending.
bool results_page_is_pdf(const std::string& path);

// The most results one page takes: kMaxHtmlPageResults and kMaxPdfPageResults (exporter.h).
// More results go into the documents of --export, 100 to a document.
// Throws UsageError naming `count` when it is more than the page at `path` takes and saying
// what to use instead.
void check_results_page_size(uint64_t count, const std::string& path);

// One HTML page or one PDF file (by the extension of `path`: .html, .htm or .pdf; another
// throws UsageError) of `count` results that `part` builds, opening with `preface`; as above.
// The HTML page holds one part's analyses at a time, the PDF all of them.
std::string export_results_page(size_t count, const AnalysisPart& part, const std::optional<std::string>& preface,
                                const std::string& path, const PageSetup& setup);

}  // namespace morvane::cli
