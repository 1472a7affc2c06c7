/*
 * Converts cells, data tables, group statistics and pairwise tables to JSON and back. The larger
 * shapes are built from the cell codec, which keeps the kind of each cell. Where a type has two
 * forms, the stored data says which one it is: a label count for group statistics, a member name
 * for pairwise tables. Rows are stored by position without field names, so each encoder and its
 * decoder must agree on cell order, and a row's length is checked before it is accepted.
 */
#include "project/table_codec.h"

#include <limits>
#include <stdexcept>

namespace morvane {
namespace {

template <class Values>
StoredJson encode_values(const Values& values) {
  StoredJson out = StoredJson::array();
  for (const auto& v : values) out.push_back(encode_value(v));
  return out;
}

std::vector<Value> decode_values(const StoredNode& node) {
  std::vector<Value> out;
  for (const auto& element : node.elements()) out.push_back(decode_value(element));
  return out;
}

// Group statistics rows: the label cells, then N, mean, SD, SE and the confidence limits.
template <class Row>
StoredJson encode_row(const Row& r) {
  StoredJson cells = StoredJson::array();
  // The two row types have different label members. The branch has to be constexpr so that the one
  // not taken is never compiled for the wrong type.
  if constexpr (std::is_same_v<Row, GroupStatisticsRow>) {
    cells.push_back(encode_value(r.group));
  } else {
    cells.push_back(encode_value(r.first));
    cells.push_back(encode_value(r.second));
  }
  cells.push_back(r.n);
  // This order is the stored format; decode_row assigns its numbers in the same sequence.
  for (double x : {r.mean, r.sd, r.se, r.ci_low, r.ci_high}) cells.push_back(x);
  return cells;
}

template <class Row>
Row decode_row(const StoredNode& node) {
  constexpr size_t labels = std::is_same_v<Row, GroupStatisticsRow> ? 1 : 2;
  const auto cells = node.elements();
  // Six cells follow the labels: the count and five numbers. A row therefore has 7 cells with one
  // label and 8 with two. The check comes before any indexing below.
  if (cells.size() != labels + 6) node.fail("a group statistics row of " + std::to_string(labels + 6) + " cells");
  Row r;
  if constexpr (labels == 1) {
    r.group = decode_value(cells[0]);
  } else {
    r.first = decode_value(cells[0]);
    r.second = decode_value(cells[1]);
  }
  // The labels shift the rest: with two of them, the count is cell 2 and the numbers are cells 3
  // to 7.
  r.n = cells[labels].integer();
  double* numbers[] = {&r.mean, &r.sd, &r.se, &r.ci_low, &r.ci_high};
  // number() accepts whole numbers too, whereas the count above must be an integer.
  for (size_t k = 0; k < 5; ++k) *numbers[k] = cells[labels + 1 + k].number();
  return r;
}

template <class Row>
StoredJson encode_rows(const std::vector<Row>& rows, int labels) {
  // The label count is stored beside the rows, so an empty table still comes back as the right row
  // type.
  StoredJson out = {{"labels", labels}, {"rows", StoredJson::array()}};
  for (const auto& r : rows) out["rows"].push_back(encode_row(r));
  return out;
}

template <class Row>
std::vector<Row> decode_rows(const StoredNode& node) {
  std::vector<Row> out;
  for (const auto& row : node.elements()) out.push_back(decode_row<Row>(row));
  return out;
}

}  // namespace

StoredJson encode_value(const Value& value) {
  return std::visit(
      [](const auto& v) -> StoredJson {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, Missing>) return nullptr;
        else if constexpr (std::is_same_v<T, Date>) return {{"date", v.days}};
        else if constexpr (std::is_same_v<T, DateTime>) return {{"datetime", v.micros}};
        else return v;
      },
      value);
}

// The JSON kind alone picks the cell's type, so an integer 3 and a floating-point 3.0 stay
// different cells.
Value decode_value(const StoredNode& node) {
  const auto& j = node.json();
  switch (j.type()) {
    case StoredJson::value_t::null: return Missing{};
    case StoredJson::value_t::boolean: return j.get<bool>();
    case StoredJson::value_t::number_integer:
    // Unsigned values go through integer(), which refuses those too large for a signed 64-bit
    // cell.
    case StoredJson::value_t::number_unsigned: return node.integer();
    case StoredJson::value_t::number_float: return j.get<double>();
    case StoredJson::value_t::string: return j.get<std::string>();
    case StoredJson::value_t::object:
      // The size test refuses an object that has further members beside the date.
      if (j.size() == 1 && j.contains("date")) {
        const int64_t days = node.at("date").integer();
        // Days are held in 32 bits, so the range is checked before the cast; 2147483648 is refused
        // instead of wrapping to a negative day.
        if (days < std::numeric_limits<int32_t>::min() || days > std::numeric_limits<int32_t>::max())
          node.at("date").fail("a day within the calendar's range");
        return Date{static_cast<int32_t>(days)};
      }
      if (j.size() == 1 && j.contains("datetime")) return DateTime{node.at("datetime").integer()};
      break;
    default: break;
  }
  // fail() never returns, so each path through the function yields a value or throws.
  node.fail("a cell (missing, a number, a boolean, a text, a date or a date-time)");
}

StoredJson encode_table(const DataTable& table) {
  // A ragged table is refused while saving, since decode_table would reject it and the project
  // could not be opened again.
  if (table.index.size() != table.rows.size())
    throw std::invalid_argument("a table has " + std::to_string(table.rows.size()) + " rows but " +
                                std::to_string(table.index.size()) + " row labels");
  StoredJson rows = StoredJson::array();
  for (const auto& row : table.rows) {
    if (row.size() != table.columns.size())
      throw std::invalid_argument("a table row has " + std::to_string(row.size()) + " cells under " +
                                  std::to_string(table.columns.size()) + " columns");
    rows.push_back(encode_values(row));
  }
  return {{"columns", table.columns}, {"index", encode_values(table.index)}, {"rows", std::move(rows)}};
}

DataTable decode_table(const StoredNode& node) {
  DataTable table;
  for (const auto& column : node.at("columns").elements()) table.columns.push_back(column.text());
  // Columns and index are read first because they set the shape the rows are held to: 4 row labels
  // and 3 columns demand 4 rows of 3 cells.
  table.index = decode_values(node.at("index"));
  const auto rows = node.at("rows").elements();
  if (rows.size() != table.index.size())
    node.at("rows").fail("a list of " + std::to_string(table.index.size()) + " rows, one per row label");
  for (const auto& row : rows) {
    table.rows.push_back(decode_values(row));
    // Checked row by row, so the error names the exact row and decoding stops there.
    if (table.rows.back().size() != table.columns.size())
      row.fail("a row of " + std::to_string(table.columns.size()) + " cells, one per column");
  }
  return table;
}

StoredJson encode_group_statistics(const GroupStatisticsRows& rows) {
  // The numbers 1 and 2 passed here are the values decode_group_statistics switches on.
  if (const auto* one = std::get_if<GroupStatistics>(&rows)) return encode_rows(*one, 1);
  return encode_rows(std::get<GroupStatistics2>(rows), 2);
}

GroupStatisticsRows decode_group_statistics(const StoredNode& node) {
  const auto labels = node.at("labels");
  switch (labels.integer()) {
    case 1: return decode_rows<GroupStatisticsRow>(node.at("rows"));
    case 2: return decode_rows<GroupStatisticsRow2>(node.at("rows"));
    default: labels.fail("1 or 2 group labels per row");
  }
}

StoredJson encode_pairwise(const PairwiseTables& tables) {
  if (const auto* one = std::get_if<DataTable>(&tables)) return {{"table", encode_table(*one)}};
  StoredJson labelled = StoredJson::array();
  for (const auto& [label, table] : std::get<std::vector<std::pair<std::string, DataTable>>>(tables))
    labelled.push_back(StoredJson::array({label, encode_table(table)}));
  return {{"tables", std::move(labelled)}};
}

PairwiseTables decode_pairwise(const StoredNode& node) {
  // The member name tells the forms apart. "table" is looked for first, and "tables" is required
  // only when it is absent.
  if (const auto one = node.find("table")) return decode_table(*one);
  std::vector<std::pair<std::string, DataTable>> out;
  for (const auto& entry : node.at("tables").elements()) {
    const auto parts = entry.elements();
    // Guards the two indexed reads below.
    if (parts.size() != 2) entry.fail("a pair of a label and a table");
    out.emplace_back(parts[0].text(), decode_table(parts[1]));
  }
  return out;
}

}  // namespace morvane
