#pragma once
// The results documents: one section per analysis, each taking the room its content needs,
// with its heading, the explanation of its test, the result text, its tables (set as APA sets
// them), its figure and its report.

#include <optional>
#include <string>

#include "export/docx_document.h"
#include "export/result_outline.h"
#include "analysis/statanalysis.h"

namespace morvane {

// The analysis's sections. The picture is the PNG file at
// `image_path`, when there is one. A quick analysis's q-value line follows its result text.
void add_analysis_results(docx::Document& document, const StatAnalysis& analysis,
                          const std::optional<std::string>& image_path);

}  // namespace morvane
