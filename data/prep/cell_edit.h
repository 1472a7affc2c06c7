#pragma once
// A cell the user types into the data table: the text read as a value of the column's kind,
// never re-typing the column silently. An empty text makes the cell missing.

#include <string_view>

#include "data/column.h"

namespace morvane::prep {

// The value `text` gives in a column of `kind`. Throws PrepError naming the value and the
// kind for a text that does not fit: "2.5" in a column of whole numbers, "T" in a column of
// numbers, "soon" in a column of dates.
Value cell_value(std::string_view text, ValueKind kind, std::string_view column_name);

// The column with the cell at `position` set to `value` (a value of the column's kind, or
// missing); the labels stay.
Column with_cell(const Column& column, size_t position, const Value& value);

}  // namespace morvane::prep
