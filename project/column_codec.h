#pragma once
// How a column is stored: its kind, its cells as one byte string (little-endian 64-bit
// integers or IEEE doubles; texts back to back with their end offsets), a missing mask when
// a cell is missing and its row labels when they are no longer 0, 1, 2, ...

#include "data/column.h"
#include "project/stored_node.h"

namespace morvane {

StoredJson encode_column(const Column& column);
Column decode_column(const StoredNode& node);

}  // namespace morvane
