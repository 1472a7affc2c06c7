#pragma once
// Turning workbook cells into a Table: cells keep their stored kinds.

#include <vector>

#include "data/table.h"
#include "data/value.h"

namespace morvane {

// Rows of cells as a workbook stores them: row 0 is the header. Short rows are padded
// with missing cells; rows of nothing but missing cells are dropped.
//
// A column of whole numbers without gaps is integer; numbers with gaps or fractions are
// floating point; booleans stay boolean, date-times date-time; any mixture is text.
Table table_from_cells(std::vector<std::vector<Value>> rows);

// Excel's serial day number as a date-time (1900 or 1904 date system, to the millisecond).
DateTime excel_serial_to_datetime(double serial, bool date1904);

}  // namespace morvane
