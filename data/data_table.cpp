/*
 * Looks columns up by a linear search over their names, and adds each row together with its label
 * so that `index` and `rows` grow in step.
 */
#include "data/data_table.h"

#include <algorithm>
#include <stdexcept>

namespace morvane {

std::optional<size_t> DataTable::column_position(const std::string& name) const {
  // With duplicate names the first column is found.
  auto it = std::find(columns.begin(), columns.end(), name);
  if (it == columns.end()) return std::nullopt;
  return static_cast<size_t>(it - columns.begin());
}

const Value& DataTable::cell(size_t r, const std::string& column) const {
  const auto c = column_position(column);
  if (!c) throw std::out_of_range("no column " + column);
  return rows.at(r).at(*c);
}

void DataTable::add_row(Value label, std::vector<Value> cells) {
  // Checked before either push, so a refused row leaves the table unchanged.
  if (cells.size() != columns.size())
    throw std::invalid_argument("row has " + std::to_string(cells.size()) + " cells for " +
                                std::to_string(columns.size()) + " columns");
  index.push_back(std::move(label));
  rows.push_back(std::move(cells));
}

bool DataTable::operator==(const DataTable& other) const {
  return columns == other.columns && index == other.index && rows == other.rows;
}

}  // namespace morvane
