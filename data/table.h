#pragma once
// A loaded data table: named columns of equal length sharing the row labels 0..n-1.

#include <string>
#include <vector>

#include "data/column.h"
#include "data/value.h"

namespace morvane {

struct NamedColumn {
  Value name;  // the header text, or a number when a workbook header cell holds one
  Column column;
};

struct Table {
  std::vector<NamedColumn> columns;
  size_t rows = 0;
};

}  // namespace morvane
