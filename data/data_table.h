#pragma once
// A small table of results: named columns, row labels and cells of Value. Contingency,
// pairwise, ANOVA and coefficient tables are DataTables.

#include <optional>
#include <string>
#include <vector>

#include "data/value.h"

namespace morvane {

struct DataTable {
  std::vector<std::string> columns;
  std::vector<Value> index;              // one label per row
  std::vector<std::vector<Value>> rows;  // rows[r][c]

  size_t row_count() const { return rows.size(); }
  size_t column_count() const { return columns.size(); }

  std::optional<size_t> column_position(const std::string& name) const;
  // The cell in row r of the named column; throws std::out_of_range when there is none.
  const Value& cell(size_t r, const std::string& column) const;

  void add_row(Value label, std::vector<Value> cells);

  bool operator==(const DataTable& other) const;
};

}  // namespace morvane
