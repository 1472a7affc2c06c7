#pragma once
// An analysis's report as a list of blocks (headings, paragraphs, tables, its figure), in the
// order every format writes them: the Word and HTML reports, the PDF printed from the HTML,
// and "Copy all" on a result card.

#include <string>
#include <variant>
#include <vector>

#include "analysis/shown_table.h"
#include "analysis/statanalysis.h"

namespace morvane {

struct OutlineHeading {
  std::string text;
  int level = 1;
};
struct OutlineParagraph {
  std::string text;
};
struct OutlineTable {
  ShownTable table;
};
// The analysis's figure goes here.
struct OutlineFigure {};

using OutlineBlock = std::variant<OutlineHeading, OutlineParagraph, OutlineTable, OutlineFigure>;

// "Results {test}: {v1} and {v2}" with the names of a list joined by ",", and the third item
// after ", " when v2 is a single variable. Throws std::invalid_argument for an analysis that
// has not run a test.
std::string results_heading(const StatAnalysis& analysis);

// The heading, the explanation of the test, "Detailed Results" with the result text (and a
// quick analysis's q-value line), the tables (pairwise blocks, summary, ANOVA, contingency
// with sums), "Figure" when `with_figure`, and "Report Summary" with the report text.
std::vector<OutlineBlock> result_outline(const StatAnalysis& analysis, bool with_figure);

// The blocks as plain text: headings and paragraphs on lines of their own, tables
// tab-separated, the figure left out; blocks apart by an empty line.
std::string outline_text(const std::vector<OutlineBlock>& outline);

}  // namespace morvane
