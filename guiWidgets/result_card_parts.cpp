/*
 * Builds the title of a result card and the rules for marking and rounding its table, as plain
 * functions without shared state. result_title returns the text together with the phrases to be
 * bold, and bold_ranges turns that pair into character positions. significant_row and rounded both
 * go through round_3_decimals, so highlighting follows the rounded number.
 */
#include "guiWidgets/result_card_parts.h"

#include <cmath>

#include "analysis/test_catalogue.h"
#include "export/table_cells.h"

namespace morvane::result_card {

namespace {

QString name_of(const StatvarPtr& v) { return v ? QString::fromStdString(v->name) : QString(); }

QStringList names_of(const std::vector<StatvarPtr>& list) {
  QStringList names;
  for (const auto& v : list) names << name_of(v);
  return names;
}

}  // namespace

QString display_test_name(const std::string& stored) {
  if (stored == TEST_MULTIPLELOGREG) return QStringLiteral("Multiple Logistic Regression");
  return QString::fromStdString(stored);
}

Title result_title(const StatAnalysis& a) {
  const QString head = QStringLiteral("Results %1: ").arg(display_test_name(a.test.value_or("")));
  const QString v1 = name_of(a.v1);
  Title title;
  // A list in v2 ends the title here, so v3 is looked at only when v2 is unset or holds a single
  // variable.
  if (a.v2) {
    if (const auto* list = std::get_if<std::vector<StatvarPtr>>(&*a.v2)) {
      const QStringList names = names_of(*list);
      title.text = head + v1 + QStringLiteral(" and ") + names.join(QLatin1Char(','));
      title.bold << v1 << names;
      return title;
    }
  }
  const StatvarPtr* v2 = a.v2 ? std::get_if<StatvarPtr>(&*a.v2) : nullptr;
  const QString second = v2 ? name_of(*v2) : QString();
  title.text = head + v1 + QStringLiteral(" and ") + second;
  title.bold << v1 << second;
  if (a.v3) {
    QString third;
    if (const auto* v3 = std::get_if<StatvarPtr>(&*a.v3)) third = name_of(*v3);
    else if (const auto* list = std::get_if<std::vector<StatvarPtr>>(&*a.v3)) third = names_of(*list).join(QLatin1Char(','));
    else return title;  // a number (the comparisons of the paired tests) is no variable
    title.text += QStringLiteral(", ") + third;
    title.bold << third;
  }
  return title;
}

std::vector<std::pair<int, int>> bold_ranges(const QString& text, const QStringList& phrases) {
  std::vector<std::pair<int, int>> ranges;
  qsizetype position = 0;
  for (const QString& phrase : phrases) {
    // result_title adds an empty phrase when v2 is unset or its pointer is null; there is nothing
    // to mark for it.
    if (phrase.isEmpty()) continue;
    const qsizetype found = text.indexOf(phrase, position);
    if (found < 0) continue;
    ranges.emplace_back(static_cast<int>(found), static_cast<int>(phrase.size()));
    // For "Results T: ab and abc" with the phrases ab and abc the ranges are (11, 2) and (18, 3).
    // Moving on also gives two equal names a range each.
    position = found + phrase.size();
  }
  return ranges;
}

bool significant_row(const DataTable& table, std::size_t row) {
  const auto column = table.column_position("P-Value");
  // Rows may be shorter than the header, so the column is checked against this row's own cells.
  if (!column || row >= table.rows.size() || *column >= table.rows[row].size()) return false;
  const Value& cell = table.rows[row][*column];
  if (!std::holds_alternative<double>(cell) && !std::holds_alternative<int64_t>(cell)) return false;
  const double p = to_number(cell);
  return !std::isnan(p) && round_3_decimals(p) < 0.05;
}

DataTable rounded(const DataTable& table) {
  // Works on a copy, so the caller's table keeps its full precision; integer and text cells pass
  // through unchanged.
  DataTable copy = table;
  for (auto& row : copy.rows)
    for (Value& cell : row)
      if (double* x = std::get_if<double>(&cell)) *x = round_3_decimals(*x);
  return copy;
}

}  // namespace morvane::result_card
