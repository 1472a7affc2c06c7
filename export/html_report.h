#pragma once
// Results reports as one HTML file (figures inline) and as PDF printed by Qt from the same
// HTML: the content of the Word report, in the order of result_outline().

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/statanalysis.h"
#include "export/page_setup.h"
#include "export/png_size.h"
#include "export/result_outline.h"

namespace morvane {

// A figure as the HTML shows it: its image source (a data: URL, or a name the document
// resolves) and its pixel size, whose proportions it keeps at the report's width (Qt's
// printing scales an image by the width alone and would stretch it).
struct ReportFigure {
  std::string source;
  docx::PixelSize pixels;
};
// The figure of an analysis, or nothing for an analysis shown without one.
using FigureSource = std::function<std::optional<ReportFigure>(size_t analysis)>;

// The outline's blocks as HTML; the figure block shows `figure` when there is one.
std::string outline_html(const std::vector<OutlineBlock>& outline, const std::optional<ReportFigure>& figure);

// A whole page: a title, the preface paragraph when there is one, each analysis's outline.
std::string results_html_page(const std::vector<StatAnalysisPtr>& analyses, const std::optional<std::string>& preface,
                              const FigureSource& figure_source, const std::string& language);
// The same page in pieces, for one written as it goes: its start (up to the preface), one
// analysis, and its end. Joined in order they are results_html_page's text.
std::string results_html_start(const std::optional<std::string>& preface, const std::string& language);
std::string results_html_analysis(const StatAnalysis& analysis, const std::optional<ReportFigure>& figure);
std::string results_html_end();

// Prints HTML whose images are PNG `resources` (name, bytes) to a PDF file on the setup's
// paper with margins of 2 cm; throws std::runtime_error when the file cannot be written.
void print_html_to_pdf(const std::string& html, const std::vector<std::pair<std::string, std::string>>& resources,
                       const PageSetup& setup, const std::string& path);

// The width at which reports show figures, in CSS pixels (5.5 inches).
int report_figure_width_px();

}  // namespace morvane
