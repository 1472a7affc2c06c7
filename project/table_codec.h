#pragma once
// How cells and result tables are stored. A cell keeps its kind: null for missing, an
// integer, a floating-point number (NaN and infinities included), a boolean, a text, or
// {"date": days} and {"datetime": microseconds}.

#include "data/data_table.h"
#include "project/stored_node.h"
#include "analysis/statanalysis.h"

namespace morvane {

StoredJson encode_value(const Value& value);
Value decode_value(const StoredNode& node);

// {"columns", "index", "rows"}; every row has one cell per column. Tables of another shape
// are refused on saving (std::invalid_argument) as on reading.
StoredJson encode_table(const DataTable& table);
DataTable decode_table(const StoredNode& node);

StoredJson encode_group_statistics(const GroupStatisticsRows& rows);
GroupStatisticsRows decode_group_statistics(const StoredNode& node);

StoredJson encode_pairwise(const PairwiseTables& tables);
PairwiseTables decode_pairwise(const StoredNode& node);

}  // namespace morvane
