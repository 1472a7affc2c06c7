#pragma once
// Tables set as APA style sets them: a rule above the header row, one below it and one below
// the last row, no vertical lines; statistic symbols in the header in italics; columns as wide
// as their longest word at least, so a header never breaks inside a word.

#include "analysis/shown_table.h"
#include "export/docx_document.h"

namespace morvane {

// Column widths in twips for cell texts (header row first) set in `font_pt`: each column gets
// at least its longest word and, room permitting, its longest line; what is left of
// `available` goes to the columns that want more, in proportion. When even the longest words
// do not fit, the columns keep them and the table runs wider than `available`.
std::vector<int> fitted_column_widths(const ShownTable& table, int available, double font_pt);

// Adds the table to the document body.
void add_apa_table(docx::Document& document, const ShownTable& table);

}  // namespace morvane
