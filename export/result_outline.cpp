/*
 * Builds the blocks of one analysis's report and flattens such blocks to plain text.
 * result_outline() feeds an OutlineBuilder, which appends in call order, so the order of its calls
 * is the order of the report. results_heading() must come first: it throws when the test or either
 * of the first two items is absent, and the later steps dereference them unchecked.
 */
#include "export/result_outline.h"

#include <algorithm>
#include <stdexcept>

#include "analysis/false_discovery.h"
#include "analysis/test_catalogue.h"
#include "export/table_cells.h"
#include "stats/statistical_functions/text_format.h"

namespace morvane {

namespace {

constexpr std::string_view kPairwiseExplanation =
    "The pairwise table displays p-values for comparisons between individual groups, indicating the strength of "
    "evidence for differences between them. A p-value below 0.05 suggests a statistically significant difference, "
    "meaning the groups are likely different in their characteristics or patterns.";

// Handles the three kinds of item: one variable, a number in its shortest form, or a list such as
// "a,b,c" joined without spaces. An empty list gives an empty text.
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

// The tests that give their analyses a pairwise field. Without a significant result the field
// holds nothing, which the record keeps as an absent table.
bool has_pairwise_field(const StatAnalysis& analysis) {
  static const std::vector<std::string> tests{TEST_ANOVA, TEST_KRUSKALWALLIS, TEST_REPEATEDANOVA, TEST_FRIEDMAN,
                                              TEST_ANCOVA, TEST_TWOAWAYANOVA, TEST_MANOVA};
  // A table that is present counts whatever the test. The test is read only when there is no
  // table, and it must then be set.
  return analysis.pairwise_table || std::find(tests.begin(), tests.end(), *analysis.test) != tests.end();
}

// Collects blocks in the order they are added. take() moves them out, so it is the last call on a
// builder.
class OutlineBuilder {
 public:
  void heading(std::string text, int level) { blocks_.emplace_back(OutlineHeading{std::move(text), level}); }
  void paragraph(std::string text) { blocks_.emplace_back(OutlineParagraph{std::move(text)}); }
  void table(ShownTable table) { blocks_.emplace_back(OutlineTable{std::move(table)}); }
  void figure() { blocks_.emplace_back(OutlineFigure{}); }

  void pairwise_section(const StatAnalysis& analysis) {
    heading("Pairwise Comparison Table", 2);
    paragraph(std::string(kPairwiseExplanation));
    // The heading and explanation stay even when there is no table to follow them.
    if (!analysis.pairwise_table) return;
    const PairwiseTables& tables = *analysis.pairwise_table;
    if (const auto* one = std::get_if<DataTable>(&tables)) {
      // A single table carries no label of its own and takes the name of the first variable; the
      // tables of a list bring theirs.
      pairwise_block(analysis.v1->name, *one);
    } else {
      for (const auto& [label, labelled] : std::get<std::vector<std::pair<std::string, DataTable>>>(tables))
        pairwise_block(label, labelled);
    }
  }

  std::vector<OutlineBlock> take() { return std::move(blocks_); }

 private:
  void pairwise_block(const std::string& label, const DataTable& pairs) {
    heading("Category: " + label, 3);
    table(shown_table(pairs, "Group", Numbers::Rounded));
  }

  std::vector<OutlineBlock> blocks_;
};

}  // namespace

std::string results_heading(const StatAnalysis& analysis) {
  if (!analysis.test || !analysis.v1 || !analysis.v2)
    throw std::invalid_argument("an analysis that has not run a test cannot be exported");
  std::string heading = "Results " + *analysis.test + ": " + analysis.v1->name + " and " + item_names(*analysis.v2);
  // The third item is named only beside a single variable: v1 "a", v2 "b" and v3 "c" end in "a and
  // b, c", while a v2 list of "b" and "c" ends in "a and b,c" and leaves v3 out.
  if (std::holds_alternative<StatvarPtr>(*analysis.v2) && analysis.v3) heading += ", " + item_names(*analysis.v3);
  return heading;
}

std::vector<OutlineBlock> result_outline(const StatAnalysis& analysis, bool with_figure) {
  OutlineBuilder out;
  out.heading(results_heading(analysis), 1);
  const auto explanation = TEST_EXPLANATION.find(*analysis.test);
  // A test without an explanation still gets its paragraph, an empty one, which outline_text()
  // later drops.
  out.paragraph(explanation == TEST_EXPLANATION.end() ? "" : explanation->second);
  out.heading("Detailed Results", 2);
  // Both texts are made once here: the result text goes in now, the report text closes the
  // outline.
  const VerdictTexts texts = texts_with_verdict(analysis);
  out.paragraph(texts.result_text);
  if (const auto line = q_value_line(analysis)) out.paragraph(*line);
  if (has_pairwise_field(analysis)) out.pairwise_section(analysis);
  if (analysis.summary_table) {
    out.heading("Summary:", 3);
    out.table(shown_table(*analysis.summary_table, std::nullopt, Numbers::Rounded));
  }
  if (analysis.anova_analysis) {
    out.heading("Anova Analysis", 2);
    out.table(shown_table(*analysis.anova_analysis, "Source", Numbers::Rounded));
  }
  if (analysis.contingency_table) {
    out.heading("Contingency Table", 2);
    // The sums go into a new table, so the analysis keeps its plain counts.
    out.table(shown_table(with_sums(*analysis.contingency_table), "Group", Numbers::Exact));
  }
  // The block holds no picture. Whoever writes the outline supplies it, and so asks for the block
  // only when there is one.
  if (with_figure) {
    out.heading("Figure", 2);
    out.figure();
  }
  out.heading("Report Summary", 2);
  out.paragraph(texts.report_text);
  return out.take();
}

std::string outline_text(const std::vector<OutlineBlock>& outline) {
  std::string text;
  for (const OutlineBlock& block : outline) {
    std::string piece;
    if (const auto* h = std::get_if<OutlineHeading>(&block)) piece = h->text + "\n";
    if (const auto* p = std::get_if<OutlineParagraph>(&block)) piece = p->text;
    if (const auto* t = std::get_if<OutlineTable>(&block)) piece = tab_separated(t->table);
    // Figures and empty paragraphs leave `piece` empty and are skipped before a separator is
    // written, so they cause no doubled gaps.
    if (piece.empty()) continue;
    // Each piece ends in a line feed before the next adds one more in front, which makes the empty
    // line: heading "A" and paragraph "b" give "A\n\nb\n".
    if (piece.back() != '\n') piece += '\n';
    if (!text.empty()) text += '\n';
    text += piece;
  }
  return text;
}

}  // namespace morvane
