#pragma once
// Turning workbook cells into a Table: cells keep their stored kinds.

#include <cstdint>
#include <optional>
#include <vector>

#include "data/table.h"
#include "data/value.h"

namespace morvane {

// The cells a worksheet holds, kept sparse while the sheet is read. The first row that holds
// anything is the header; rows of nothing are dropped; short rows are padded with missing
// cells up to the last column that holds something.
//
// A column of whole numbers without gaps is integer; numbers with gaps or fractions are
// floating point; booleans stay boolean, date-times date-time; any mixture is text.
//
// The table's used range (rows that hold something times the widest of them) is limited
// while cells arrive, so a sparse sheet that would unfold into a huge table is refused
// before it is built.
class CellGrid {
 public:
  static constexpr size_t kMaxCells = 25'000'000;

  explicit CellGrid(size_t max_cells = kMaxCells) : max_cells_(max_cells) {}

  // Adds a cell; missing cells are ignored, a later cell at the same place wins. Rows are
  // expected in ascending order (cells of a row may come in any order). Throws ReadError when
  // the used range grows past the limit.
  void add(size_t row, size_t column, Value value);

  Table table();

 private:
  struct Cell {
    uint32_t row;
    uint32_t column;
    Value value;
  };
  std::vector<Cell> cells_;
  size_t max_cells_;
  size_t rows_ = 0;    // rows that hold something
  size_t widest_ = 0;  // one past the last column that holds something
  std::optional<size_t> last_row_;
};

// Excel's date system spans serials 0 (1900-01-00) to 2958465 (9999-12-31).
constexpr double kMaxExcelSerial = 2958465.0;
inline bool is_excel_date_serial(double serial) { return serial >= 0 && serial < kMaxExcelSerial + 1; }

// Excel's serial day number as a date-time (1900 or 1904 date system, to the millisecond).
// The serial must satisfy is_excel_date_serial; others throw ReadError.
DateTime excel_serial_to_datetime(double serial, bool date1904);

}  // namespace morvane
