#include "data/workbook_columns.h"

#include <algorithm>
#include <cmath>

#include "data/header_names.h"

namespace morvane {
namespace {

bool all_missing(const std::vector<Value>& row) {
  return std::all_of(row.begin(), row.end(), [](const Value& v) { return is_missing(v); });
}

ValueKind infer_kind(const std::vector<std::vector<Value>>& rows, size_t c) {
  bool ints = false, floats = false, bools = false, stamps = false, texts = false, gaps = false;
  for (size_t r = 1; r < rows.size(); ++r) {
    const Value& v = rows[r][c];
    switch (v.index()) {
      case 0: gaps = true; break;
      case 1: ints = true; break;
      case 2: floats = true; break;
      case 3: bools = true; break;
      case 5: case 6: stamps = true; break;
      default: texts = true; break;
    }
  }
  const int kinds = (ints || floats) + bools + stamps + texts;
  if (kinds > 1 || texts) return ValueKind::Text;
  if (bools) return ValueKind::Boolean;
  if (stamps) return ValueKind::DateTime;
  if (ints && !floats && !gaps) return ValueKind::Integer;
  if (rows.size() <= 1) return ValueKind::Text;
  return ValueKind::Float;
}

}  // namespace

Table table_from_cells(std::vector<std::vector<Value>> rows) {
  rows.erase(std::remove_if(rows.begin(), rows.end(), all_missing), rows.end());
  Table table;
  if (rows.empty()) return table;
  size_t columns = 0;  // up to the last cell that holds something
  for (const auto& row : rows) {
    size_t used = row.size();
    while (used > 0 && is_missing(row[used - 1])) --used;
    columns = std::max(columns, used);
  }
  for (auto& row : rows) row.resize(columns, Missing{});

  const auto names = unique_header_names(rows[0]);
  table.rows = rows.size() - 1;
  for (size_t c = 0; c < columns; ++c) {
    Column column(infer_kind(rows, c));
    column.reserve(table.rows);
    for (size_t r = 1; r < rows.size(); ++r) column.append(rows[r][c]);
    table.columns.push_back({names[c], std::move(column)});
  }
  return table;
}

DateTime excel_serial_to_datetime(double serial, bool date1904) {
  // Day 0 is 1899-12-30 (1900 system, past Excel's phantom 1900-02-29) or 1904-01-01.
  if (!date1904 && serial < 60) serial += 1;
  const double days_from_epoch = serial - (date1904 ? 24107.0 : 25569.0);
  const double millis = std::round(days_from_epoch * 86'400'000.0);
  return DateTime{static_cast<int64_t>(millis) * 1000};
}

}  // namespace morvane
