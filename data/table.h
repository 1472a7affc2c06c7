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

// The missing-value codes a statistics package file declares for one column (SPSS's MISSING
// VALUES: up to three values, or a range and a value). The coded cells arrive with their
// values, not as missing, so that the codes can become steps of the table's preparation
// that the user sees and may take back; until then they are only declared.
struct DeclaredMissing {
  size_t column = 0;                              // its position in Table::columns
  std::vector<std::string> values;                // "9", "-99", or texts of a string variable
  std::vector<std::pair<double, double>> ranges;  // both ends included
  // The value labels of a numeric variable that arrives as its label texts, as (value as
  // text, label): a code 9 labelled "Refused" meets the cells that show "Refused".
  std::vector<std::pair<std::string, std::string>> labels;
  // True when the reader made the coded cells missing itself, since the column could not
  // meet the codes afterwards: dates, or labels shared between coded and other values.
  bool applied = false;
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
  // Declared missing-value codes, in column order; empty for files that cannot declare any.
  std::vector<DeclaredMissing> declared_missing;
};

}  // namespace morvane
