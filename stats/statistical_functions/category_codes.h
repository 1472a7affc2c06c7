#pragma once
// The cells of a categorical column as small integer codes, so that cross tables and group
// splits count and index arrays instead of comparing values row by row.

#include <cstdint>
#include <vector>

#include "data/column.h"
#include "data/value.h"

namespace morvane {

struct CategoryCodes {
  std::vector<Value> labels;   // the distinct present values
  std::vector<int32_t> codes;  // per cell of the column: index into `labels`, -1 when missing
};

// Codes in order of first appearance. Cells of one column share their kind: texts are equal
// when their bytes are, other kinds when their numbers are (0.0 and -0.0 alike).
CategoryCodes category_codes(const Column& column);

// The same categories renumbered so that the labels ascend (value_less).
CategoryCodes sorted_categories(CategoryCodes categories);

}  // namespace morvane
