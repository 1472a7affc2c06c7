/*
 * Finds the rows that several columns have in common and reads their values. complete_rows stores
 * positions rather than values, so numbers and texts must be given the same column that stood at
 * index c in its list. present_pairs is the shortcut for two columns, which copies the values at
 * once. Both skip the label lookup when row labels are the default ones.
 */
#include "stats/statistical_functions/complete_rows.h"

#include <algorithm>
#include <numeric>

namespace morvane {

std::vector<double> CompleteRows::numbers(const Column& column, size_t c) const {
  std::vector<double> out;
  out.reserve(size());
  if (column.kind() == ValueKind::Float) {
    // Float columns are read straight from their array; other kinds are converted cell by cell.
    const auto& data = column.float_data();
    for (size_t p : positions.at(c)) out.push_back(data[p]);
  } else {
    for (size_t p : positions.at(c)) out.push_back(column.number(p));
  }
  return out;
}

std::vector<std::string> CompleteRows::texts(const Column& column, size_t c) const {
  std::vector<std::string> out;
  out.reserve(size());
  for (size_t p : positions.at(c)) out.push_back(to_text(column.at(p)));
  return out;
}

CompleteRows complete_rows(const std::vector<const Column*>& columns) {
  CompleteRows out;
  // Sized before the early return, so there is one list per column even when no row is complete.
  out.positions.resize(columns.size());
  if (columns.empty()) return out;
  const Column& first = *columns.front();
  // Equal sizes are required too; default-labelled columns of different lengths go through the
  // label lookup below.
  const bool same_labels = std::all_of(columns.begin(), columns.end(), [&](const Column* c) {
    return c->has_default_labels() && c->size() == first.size();
  });
  if (same_labels) {  // the common case: row r sits at position r everywhere
    for (size_t r = 0; r < first.size(); ++r) {
      if (std::any_of(columns.begin(), columns.end(), [&](const Column* c) { return c->is_missing(r); })) continue;
      for (auto& positions : out.positions) positions.push_back(r);
    }
    return out;
  }
  std::vector<size_t> order(first.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Default labels already ascend. The stable sort keeps rows of the first column with equal
  // labels in their original order.
  if (!first.has_default_labels())
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return first.label(a) < first.label(b); });

  // Reused for each row; slots left over from an incomplete row do no harm, since positions are
  // copied only once every slot has been set.
  std::vector<size_t> row(columns.size());
  for (size_t p : order) {
    if (first.is_missing(p)) continue;
    row[0] = p;
    bool complete = true;
    for (size_t c = 1; c < columns.size() && complete; ++c) {
      const auto found = columns[c]->find_label(first.label(p));
      complete = found && !columns[c]->is_missing(*found);
      if (complete) row[c] = *found;
    }
    if (!complete) continue;
    for (size_t c = 0; c < columns.size(); ++c) out.positions[c].push_back(row[c]);
  }
  return out;
}

std::pair<std::vector<double>, std::vector<double>> present_pairs(const Column& a, const Column& b) {
  std::pair<std::vector<double>, std::vector<double>> out;
  const auto take = [&](size_t i, size_t j) {
    if (a.is_missing(i) || b.is_missing(j)) return;
    out.first.push_back(a.number(i));
    out.second.push_back(b.number(j));
  };
  if (a.has_default_labels() && b.has_default_labels()) {
    // Rows past the shorter column have no partner: lengths 5 and 3 pair rows 0 to 2.
    const size_t n = std::min(a.size(), b.size());
    out.first.reserve(n);
    out.second.reserve(n);
    for (size_t i = 0; i < n; ++i) take(i, i);
  } else {
    for (const auto& [i, j] : align_by_label(a, b)) take(i, j);
  }
  return out;
}

}  // namespace morvane
