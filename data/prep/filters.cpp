/*
 * Turns the switched-on conditions into the positions of the rows to keep. kept_rows evaluates one
 * condition at a time over the whole table and folds its result into a mask with one byte per row;
 * description words the same conditions for messages and reports.
 */
#include "data/prep/filters.h"

#include <fmt/format.h>

#include "data/prep/prep_error.h"

namespace morvane::prep {

bool FilterSet::any_active() const {
  for (const auto& f : filters)
    if (f.active) return true;
  return false;
}

std::string FilterSet::description() const {
  std::vector<const NamedFilter*> active;
  for (const auto& f : filters)
    if (f.active) active.push_back(&f);
  std::string out;
  for (const NamedFilter* f : active) {
    if (!out.empty()) out += join == FilterJoin::All ? " and " : " or ";
    // Parentheses keep each condition whole: `a == 1 or b == 2` joined by "and" to `c > 0` would
    // otherwise regroup.
    out += active.size() > 1 ? "(" + f->expression + ")" : f->expression;
  }
  return out;
}

std::vector<size_t> kept_rows(const FilterSet& filters, const ColumnSet& columns) {
  const size_t n = columns.rows();
  // The start value is the neutral one for the join: 1 for `&`, 0 for `|`.
  std::vector<uint8_t> keep(n, filters.join == FilterJoin::All ? 1 : 0);
  for (const auto& filter : filters.filters) {
    if (!filter.active) continue;
    std::vector<uint8_t> meets;
    try {
      meets = evaluate_condition(parse_expression(filter.expression), columns);
    } catch (const PrepError& e) {
      // The position still counts within this one filter's expression, not within the joined
      // description.
      throw PrepError(fmt::format("Filter \"{}\": {}", filter.name, e.what()), e.position());
    }
    for (size_t i = 0; i < n; ++i) keep[i] = filters.join == FilterJoin::All ? keep[i] & meets[i] : keep[i] | meets[i];
  }
  std::vector<size_t> positions;
  for (size_t i = 0; i < n; ++i)
    if (keep[i]) positions.push_back(i);
  if (positions.empty() && filters.any_active())
    throw PrepError(fmt::format("The filter {} keeps none of the {} rows; nothing was changed.", filters.description(), n));
  return positions;
}

}  // namespace morvane::prep
