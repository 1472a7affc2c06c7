#pragma once
// The descriptives document: landscape pages, one section per variable with its summary table
// beside its figure.

#include <optional>
#include <string>
#include <vector>

#include "export/descriptive_entry.h"
#include "export/docx_document.h"
#include "export/page_setup.h"

namespace morvane {

// Landscape pages of the setup's paper with half-inch margins, "Normal" in Times New Roman 12
// points, and the heading "Descriptives", with the filter and weight lines of the prepared
// table below it, one paragraph each.
docx::Document new_descriptives_document(const PageSetup& setup, const std::vector<std::string>& preparation_lines = {});

// The variable's heading, its variable label (when it has one) centred in italics below, and a
// borderless layout table: the summary table in the left cell and,
// when there is an image file, the picture 5 inches wide in the right one. An empty paragraph
// follows.
void add_descriptive_entry(docx::Document& document, const DescriptiveEntry& entry,
                           const std::optional<std::string>& image_path);

}  // namespace morvane
