#include "export/results_document.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "analysis/false_discovery.h"
#include "export/table_cells.h"
#include "analysis/test_catalogue.h"
#include "stats/statistical_functions/text_format.h"

namespace morvane {

namespace {

using CellText = std::function<std::string(const Value&)>;

constexpr std::string_view kPairwiseExplanation =
    "The pairwise table displays p-values for comparisons between individual groups, indicating the strength of "
    "evidence for differences between them. A p-value below 0.05 suggests a statistically significant difference, "
    "meaning the groups are likely different in their characteristics or patterns.";

std::string item_names(const AnalysisItem& item) {
  if (const auto* variable = std::get_if<StatvarPtr>(&item)) return (*variable)->name;
  if (const auto* number = std::get_if<double>(&item)) return text::shortest(*number);
  std::string names;
  for (const auto& variable : std::get<std::vector<StatvarPtr>>(item)) {
    if (!names.empty()) names += ',';
    names += variable->name;
  }
  return names;
}

void left_paragraph(docx::Document& document, std::string text) {
  document.add_paragraph(std::move(text), docx::Alignment::Left);
}

// Header cells and row labels: centred, bold, 12 points; values: centred, regular.
void set_cell(docx::Cell& cell, std::string text, bool emphasised) {
  docx::Paragraph& paragraph = cell.paragraph();
  paragraph.alignment = docx::Alignment::Center;
  docx::Run& run = paragraph.add_run(std::move(text));
  if (emphasised) {
    run.bold = true;
    run.size_pt = 12;
  }
}

// A "Table Grid" table of `data`: a header row, then one row per table row, led by its row
// label under `label_header` when one is given.
void add_grid_table(docx::Document& document, const DataTable& data, const std::optional<std::string>& label_header,
                    const CellText& cell_text) {
  const size_t lead = label_header ? 1 : 0;
  docx::Table& table = document.add_table(data.row_count() + 1, data.column_count() + lead);
  table.style = "Table Grid";
  if (label_header) set_cell(table.cell(0, 0), *label_header, true);
  for (size_t c = 0; c < data.column_count(); ++c) set_cell(table.cell(0, c + lead), data.columns[c], true);
  for (size_t r = 0; r < data.row_count(); ++r) {
    if (label_header) set_cell(table.cell(r + 1, 0), r < data.index.size() ? to_text(data.index[r]) : "", true);
    for (size_t c = 0; c < data.column_count(); ++c)
      set_cell(table.cell(r + 1, c + lead), c < data.rows[r].size() ? cell_text(data.rows[r][c]) : "", false);
  }
}

void add_pairwise_block(docx::Document& document, const std::string& label, const DataTable& table) {
  document.add_heading("Category: " + label, 3);
  add_grid_table(document, table, "Group", rounded_cell_text);
}

// The tests that give their analyses a pairwise field. Without a significant result the field
// holds nothing, which the record keeps as an absent table.
bool has_pairwise_field(const StatAnalysis& analysis) {
  static const std::vector<std::string> tests{TEST_ANOVA, TEST_KRUSKALWALLIS, TEST_REPEATEDANOVA, TEST_FRIEDMAN,
                                              TEST_ANCOVA, TEST_TWOAWAYANOVA, TEST_MANOVA};
  return analysis.pairwise_table || std::find(tests.begin(), tests.end(), *analysis.test) != tests.end();
}

void add_pairwise_section(docx::Document& document, const StatAnalysis& analysis) {
  document.add_heading("Pairwise Comparison Table", 2);
  left_paragraph(document, std::string(kPairwiseExplanation));
  if (!analysis.pairwise_table) return;
  const PairwiseTables& tables = *analysis.pairwise_table;
  if (const auto* table = std::get_if<DataTable>(&tables)) {
    add_pairwise_block(document, analysis.v1->name, *table);
  } else {
    for (const auto& [label, labelled] : std::get<std::vector<std::pair<std::string, DataTable>>>(tables))
      add_pairwise_block(document, label, labelled);
  }
}

}  // namespace

std::string results_heading(const StatAnalysis& analysis) {
  if (!analysis.test || !analysis.v1 || !analysis.v2)
    throw std::invalid_argument("an analysis that has not run a test cannot be exported");
  std::string heading = "Results " + *analysis.test + ": " + analysis.v1->name + " and " + item_names(*analysis.v2);
  if (std::holds_alternative<StatvarPtr>(*analysis.v2) && analysis.v3) heading += ", " + item_names(*analysis.v3);
  return heading;
}

void add_analysis_results(docx::Document& document, const StatAnalysis& analysis,
                          const std::optional<std::string>& image_path) {
  document.add_heading(results_heading(analysis), 1);
  const auto explanation = TEST_EXPLANATION.find(*analysis.test);
  left_paragraph(document, explanation == TEST_EXPLANATION.end() ? "" : explanation->second);
  document.add_heading("Detailed Results", 2);
  const VerdictTexts texts = texts_with_verdict(analysis);
  left_paragraph(document, texts.result_text);
  if (const auto line = q_value_line(analysis)) left_paragraph(document, *line);

  if (has_pairwise_field(analysis)) add_pairwise_section(document, analysis);
  if (analysis.summary_table) {
    document.add_heading("Summary:", 3);
    add_grid_table(document, *analysis.summary_table, std::nullopt, rounded_cell_text);
  }
  if (analysis.anova_analysis) {
    document.add_heading("Anova Analysis", 2);
    add_grid_table(document, *analysis.anova_analysis, "Analysis", rounded_cell_text);
  }
  if (analysis.contingency_table) {
    document.add_heading("Contingency Table", 2);
    add_grid_table(document, with_sums(*analysis.contingency_table), "Group", [](const Value& v) { return to_text(v); });
  }
  if (image_path) {
    document.add_heading("Bar Plot", 2);
    document.add_paragraph().add_run().picture = document.add_image_file(*image_path, 5.5);
  }
  document.add_heading("Report Summary", 2);
  left_paragraph(document, texts.report_text);
  document.add_page_break();
}

}  // namespace morvane
