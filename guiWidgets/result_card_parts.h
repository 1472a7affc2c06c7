#pragma once
// The result card's texts and table rules, kept free of widgets: the title with its bold
// phrases, the test name as users read it, which table rows are highlighted as significant,
// and the rounding of the ANOVA table that the card keeps in the analysis.

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "analysis/statanalysis.h"
#include "data/data_table.h"

namespace morvane::result_card {

// The test name as it reads on screen. The catalogue's stored names stay as they are, so
// projects keep opening; only the logistic regression's reads differently.
QString display_test_name(const std::string& stored);

struct Title {
  QString text;
  QStringList bold;  // phrases written bold, in the order they are looked for
};
// "Results {test}: {v1} and {v2}" with its variants for a third item and for lists.
Title result_title(const StatAnalysis& analysis);

// (start, length) of each bold phrase: each found at or after the end of the previous one;
// a phrase that is not found is skipped.
std::vector<std::pair<int, int>> bold_ranges(const QString& text, const QStringList& phrases);

// True when the row's "P-Value" cell is a number below 0.05 once rounded to 3 decimals
// (0.0494 shows as 0.049 and is highlighted, 0.0496 shows as 0.05 and is not). Texts such as
// "-", missing cells and tables without the column never highlight.
bool significant_row(const DataTable& table, std::size_t row);

// The table with its floating-point cells rounded to 3 decimals.
DataTable rounded(const DataTable& table);

}  // namespace morvane::result_card
