#pragma once
// Distinct values of a column: counted for the category figures, grouped for the
// comparison figures.

#include <cstdint>
#include <string>
#include <vector>

#include "data/column.h"

namespace morvane {

// Ascending by value; values of different kinds cannot be compared with each other, so then
// by their text forms instead ("10" before "9").
void sort_categories(std::vector<Value>& values);
// The positions of `values` in that order.
std::vector<size_t> category_order(const std::vector<Value>& values);
// The positions of `values` with those whose texts `chosen` names first, in its order, and
// the others after them in category order: a column's chosen order of categories.
std::vector<size_t> category_order(const std::vector<Value>& values, const std::vector<std::string>& chosen);

struct CategoryCount {
  Value value;
  std::string text;  // the value's text form
  int64_t count = 0;
};

// Every distinct present value with its count, in category order (the column's chosen order
// where it has one); missing cells are no category.
std::vector<CategoryCount> count_categories(const Column& column);

// At most `limit` of them: the most frequent (the earlier in category order among equally
// frequent ones), in category order, with the number of categories there are.
struct CountedCategories {
  std::vector<CategoryCount> categories;
  size_t total = 0;
};
CountedCategories count_categories(const Column& column, size_t limit);

// The distinct present values, ascending (after the column's chosen order) or in the order of
// their first appearance.
enum class CategoryOrder { Ascending, FirstAppearance };
std::vector<Value> distinct_values(const Column& column, CategoryOrder order);

}  // namespace morvane
