#pragma once
// A loaded data table: named columns of equal length sharing the row labels 0..n-1.

#include <string>
#include <utility>
#include <vector>

#include "data/column.h"
#include "data/date_order.h"
#include "data/measure.h"
#include "data/value.h"

namespace morvane {

struct NamedColumn {
  NamedColumn() = default;
  NamedColumn(Value name_, Column column_, std::string label_ = {}, DeclaredMeasure measure_ = DeclaredMeasure::None)
      : name(std::move(name_)), column(std::move(column_)), label(std::move(label_)), measure(measure_) {}

  Value name;  // the header text, or a number when a workbook header cell holds one
  Column column;
  std::string label;  // the variable label of a statistics package file; empty when there is none
  DeclaredMeasure measure = DeclaredMeasure::None;  // the level a statistics package file declares
};

// The most columns a table read from a file may have; no data set a person studies comes near,
// while a damaged or hostile file may declare hundreds of thousands.
inline constexpr size_t kMaxTableColumns = 20'000;

struct Table {
  std::vector<NamedColumn> columns;
  size_t rows = 0;
  // How the dates of its text columns are to be read, as the user chose when loading.
  DateOrder date_order = DateOrder::Automatic;
  // How a delimited text was read, for the user to see: ("encoding", "Windows-1252"),
  // ("delimiter", ";"), ("decimal", "comma"), ("thousands", "point"). Empty for other files.
  std::vector<std::pair<std::string, std::string>> read_as;
};

}  // namespace morvane
