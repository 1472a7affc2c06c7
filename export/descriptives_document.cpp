/*
 * Builds the descriptives document in memory. The first function creates it with page format,
 * title and preparation lines; the second then appends one variable at a time to the end of the
 * same body, so the order of calls is the order in the document. The summary table is nested in
 * the left cell of a layout table, which keeps it beside the figure.
 */
#include "export/descriptives_document.h"

#include "export/print_figure.h"

namespace morvane {

namespace {

const docx::Border kOuterLine{"single", 12, 0, "000000"};  // 1.5 points
const docx::Border kInnerLine{"single", 6, 0, "000000"};   // 0.75 point

void add_summary_table(docx::Cell& cell, const std::vector<StatsLabel>& rows) {
  docx::Table& table = cell.add_table(1, 2);
  table.style = "Table Grid";
  table.borders = {kOuterLine, kOuterLine, kOuterLine, kOuterLine, kInnerLine, kInnerLine};
  table.autofit = true;
  for (size_t c = 0; c < 2; ++c) {
    docx::Cell& header = table.cell(0, c);
    header.paragraph().add_run(c == 0 ? "Metric" : "Value").bold = true;
    header.borders.bottom = kOuterLine;
  }
  for (const auto& [label, value] : rows) {
    // The row reference is used up before the next add_row, which may move the rows.
    auto& row = table.add_row();
    row[0].paragraph().add_run(label).italic = true;
    row[1].paragraph().add_run(value);
  }
}

}  // namespace

docx::Document new_descriptives_document(const PageSetup& setup, const std::vector<std::string>& preparation_lines) {
  docx::Document document;
  document.section().turn_landscape();
  apply_page_setup(document, setup);
  // Set after the page setup, so the half-inch margins replace whatever margins were there before.
  document.section().margins = {0.5, 0.5, 0.5, 0.5};
  document.set_normal_font({"Times New Roman", 12});
  document.add_heading("Descriptives", 1).runs.front().size_pt = 20;
  for (const auto& line : preparation_lines) document.add_paragraph().add_run(line);
  return document;
}

void add_descriptive_entry(docx::Document& document, const DescriptiveEntry& entry,
                           const std::optional<std::string>& image_path) {
  docx::Paragraph& heading = document.add_heading("Variable: " + entry.entry_name, 2);
  heading.runs.front().size_pt = 15;
  heading.alignment = docx::Alignment::Center;
  if (!entry.label.empty()) {
    docx::Paragraph& label = document.add_paragraph();
    label.add_run(entry.label).italic = true;
    label.alignment = docx::Alignment::Center;
  }

  // `layout` points into the body list. Adding the image is fine, as images are kept in their own
  // list, but the next paragraph or table may move it, so the closing paragraph comes last.
  docx::Table& layout = document.add_table(1, 2);
  add_summary_table(layout.cell(0, 0), entry.stats_labels);
  if (image_path) layout.cell(0, 1).paragraph().add_run().picture = document.add_image_file(*image_path, kDescriptivesFigureInches);
  layout.autofit = true;
  document.add_paragraph();
}

}  // namespace morvane
