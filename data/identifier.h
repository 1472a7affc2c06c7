#pragma once
// Identifier columns: row numbers and record keys, which describe no property of a subject
// and so are no variables to test. Tested against the others they only find how the rows
// were sorted (rows sorted by group make the row number "predict" the group).

#include <optional>
#include <string>
#include <string_view>

#include "data/column.h"

namespace morvane {

// Whether a cleaned column name names an identifier: id, rownames, index, row, case, record
// or key (any case), a name ending in "_id" (any case), or in "Id" or "ID" after a lower-case
// letter ("patientId", "subjectID").
bool is_identifier_name(std::string_view name);

// Why the column is an identifier, or nothing:
// - "Identifier: the values are the row numbers" for a whole-number column whose values are
//   the row positions 1..n or 0..n-1 in file order (at least 3 rows, none missing);
// - "Identifier: every value is different" for a column of at least 3 present values, all
//   different, with an identifier name.
// A year or time series (1937, 1938, ...) is neither.
std::optional<std::string> identifier_reason(std::string_view name, const Column& column);

}  // namespace morvane
