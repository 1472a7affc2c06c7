#pragma once
// Filters: named conditions the user switches on and off; the rows kept are those that meet
// every active filter (or any of them), a missing result counting as not met.

#include <string>
#include <vector>

#include "data/prep/evaluate.h"

namespace morvane::prep {

struct NamedFilter {
  std::string name;
  std::string expression;
  bool active = true;
};

enum class FilterJoin { All, Any };

struct FilterSet {
  std::vector<NamedFilter> filters;
  FilterJoin join = FilterJoin::All;

  bool any_active() const;
  // The active conditions as the user wrote them, joined by "and" or "or":
  // `species == "Adelie" and year >= 2008`.
  std::string description() const;
};

// The positions of the rows kept, in row order. Throws PrepError naming the filter for a
// faulty condition, and when no row is kept.
std::vector<size_t> kept_rows(const FilterSet& filters, const ColumnSet& columns);

}  // namespace morvane::prep
