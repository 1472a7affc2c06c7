/*
 * Collects a sheet's cells one by one and unfolds them into typed columns. add() stores the cell
 * and guards the size of the used range; table() then sorts the cells, settles duplicates, splits
 * off the header, makes one pass to learn each column's kinds and gaps, and a second to fill the
 * columns. It empties the grid, so a second call finds no cells. Serial day numbers are turned
 * into date-times here for the workbook readers.
 */
#include "data/workbook_columns.h"

#include <algorithm>
#include <cmath>

#include "data/header_names.h"
#include "data/loader_error.h"

namespace morvane {
namespace {

enum KindBits : unsigned { kInts = 1, kFloats = 2, kBools = 4, kStamps = 8, kTexts = 16 };

unsigned kind_bit(const Value& v) {
  switch (v.index()) {
    case 1: return kInts;
    case 2: return kFloats;
    case 3: return kBools;
    case 5: case 6: return kStamps;
    default: return kTexts;
  }
}

// Integers and floats count as one kind, so mixing them gives Float, while numbers beside booleans
// give Text. Integers with gaps become Float. A column without a single cell is Float, or Text
// when the sheet has no data rows.
ValueKind infer_kind(unsigned bits, bool gaps, size_t data_rows) {
  const bool numbers = bits & (kInts | kFloats);
  const int kinds = numbers + !!(bits & kBools) + !!(bits & kStamps) + !!(bits & kTexts);
  if (kinds > 1 || (bits & kTexts)) return ValueKind::Text;
  if (bits & kBools) return ValueKind::Boolean;
  if (bits & kStamps) return ValueKind::DateTime;
  if ((bits & kInts) && !(bits & kFloats) && !gaps) return ValueKind::Integer;
  if (data_rows == 0) return ValueKind::Text;
  return ValueKind::Float;
}

}  // namespace

void CellGrid::add(size_t row, size_t column, Value value) {
  if (is_missing(value)) return;
  if (row > UINT32_MAX || column > UINT32_MAX) throw ReadError("The worksheet has a cell past the last row or column.");
  // A row is counted when it differs from the previous cell's; one that is left and returned to
  // counts twice.
  if (last_row_ != row) {
    ++rows_;
    last_row_ = row;
  }
  widest_ = std::max(widest_, column + 1);
  if (rows_ * widest_ > max_cells_)
    throw ReadError("The worksheet is too large: its used range spans more than " + std::to_string(max_cells_) +
                    " cells.");
  cells_.push_back({static_cast<uint32_t>(row), static_cast<uint32_t>(column), std::move(value)});
}

Table CellGrid::table() {
  // Stability matters: cells at the same place keep their order of arrival, which lets the last
  // one win below.
  std::stable_sort(cells_.begin(), cells_.end(), [](const Cell& a, const Cell& b) {
    return a.row != b.row ? a.row < b.row : a.column < b.column;
  });
  // A later cell at the same place replaces the earlier one.
  size_t kept = 0;
  for (size_t i = 0; i < cells_.size(); ++i) {
    if (kept > 0 && cells_[kept - 1].row == cells_[i].row && cells_[kept - 1].column == cells_[i].column)
      cells_[kept - 1] = std::move(cells_[i]);
    else if (kept != i) cells_[kept++] = std::move(cells_[i]);
    else ++kept;
  }
  cells_.resize(kept);

  Table table;
  if (cells_.empty()) return table;
  size_t columns = 0;
  for (const auto& cell : cells_) columns = std::max<size_t>(columns, cell.column + 1);

  const uint32_t header_row = cells_.front().row;
  std::vector<Value> header(columns);
  size_t first_data = 0;
  while (first_data < cells_.size() && cells_[first_data].row == header_row) {
    header[cells_[first_data].column] = std::move(cells_[first_data].value);
    ++first_data;
  }

  // Data rows numbered 0.. in sheet order; per column the kinds seen and the cells present.
  size_t data_rows = 0;
  std::vector<unsigned> bits(columns, 0);
  std::vector<size_t> present(columns, 0);
  std::optional<uint32_t> previous;
  for (size_t i = first_data; i < cells_.size(); ++i) {
    if (previous != cells_[i].row) {
      ++data_rows;
      previous = cells_[i].row;
    }
    bits[cells_[i].column] |= kind_bit(cells_[i].value);
    ++present[cells_[i].column];
  }

  std::vector<Column> built;
  built.reserve(columns);
  for (size_t c = 0; c < columns; ++c) {
    built.emplace_back(infer_kind(bits[c], present[c] < data_rows, data_rows));
    built.back().reserve(data_rows);
  }
  // index counts only rows that hold cells: data in sheet rows 2, 5 and 9 goes to 0, 1 and 2.
  size_t index = 0;
  previous.reset();
  for (size_t i = first_data; i < cells_.size(); ++i) {
    if (previous != cells_[i].row) {
      if (previous) ++index;
      previous = cells_[i].row;
    }
    Column& column = built[cells_[i].column];
    while (column.size() < index) column.append_missing();
    column.append(cells_[i].value);
  }
  cells_.clear();
  cells_.shrink_to_fit();
  for (auto& column : built)
    while (column.size() < data_rows) column.append_missing();

  auto names = unique_header_names(header);
  table.rows = data_rows;
  for (size_t c = 0; c < columns; ++c) table.columns.push_back({std::move(names[c]), std::move(built[c])});
  return table;
}

DateTime excel_serial_to_datetime(double serial, bool date1904) {
  if (!is_excel_date_serial(serial)) throw ReadError("A date serial lies outside Excel's date range.");
  // Day 0 is 1899-12-30 (1900 system, past Excel's phantom 1900-02-29) or 1904-01-01.
  if (!date1904 && serial < 60) serial += 1;
  const double days_from_epoch = serial - (date1904 ? 24107.0 : 25569.0);
  // Rounding removes the noise of binary day fractions. Serial 1 in the 1900 system becomes 2,
  // then day -25567, which is 1900-01-01.
  const double millis = std::round(days_from_epoch * 86'400'000.0);
  return DateTime{static_cast<int64_t>(millis) * 1000};
}

}  // namespace morvane
