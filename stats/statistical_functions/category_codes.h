#pragma once
// The cells of a categorical column as small integer codes, so that cross tables and group
// splits count and index arrays instead of comparing values row by row.

#include <cstdint>
#include <string>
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

// A user may give a categorical variable's categories an order of their own (a preparation
// step, kept by the column as texts). Every table of a test then lists them in that order,
// as the summaries and figures do, and a model takes the first of them as its reference
// level. The helpers below give the positions of a list of categories in that order.

// `order` (positions into `texts`, the categories' texts) with the positions whose text
// `chosen` names moved to the front, in the chosen order; the others follow in the order
// `order` gave them. Without a chosen order, `order` itself.
std::vector<size_t> chosen_first(std::vector<size_t> order, const std::vector<std::string>& texts,
                                 const std::vector<std::string>& chosen);

// The positions of `labels` in their present order with the chosen ones moved first (see
// above); the labels are matched by to_text, as the chosen order names them.
std::vector<size_t> chosen_first(const std::vector<Value>& labels, const std::vector<std::string>& chosen);

// The positions of `labels` in display order: ascending (value_less), the chosen ones first.
std::vector<size_t> display_order(const std::vector<Value>& labels, const std::vector<std::string>& chosen);

// The same for categories given as texts: ascending byte order, the chosen ones first.
std::vector<size_t> display_order(const std::vector<std::string>& texts, const std::vector<std::string>& chosen);

// The categories of `column` in display order: ascending, its chosen order first.
CategoryCodes display_categories(const Column& column);

// The inverse of `order`: for each position, its place in `order`, so that codes given by
// position can be renumbered into that order.
std::vector<size_t> places_in(const std::vector<size_t>& order);

// `values` in the order of `order` (positions into `values`).
template <class T>
std::vector<T> permuted(std::vector<T> values, const std::vector<size_t>& order) {
  std::vector<T> out;
  out.reserve(order.size());
  for (size_t i : order) out.push_back(std::move(values[i]));
  return out;
}

}  // namespace morvane
