/*
 * Runs the preparation steps over a table in a fixed order and reports what became of its rows.
 * prepare hands the table to a Preparer, which changes its own copy in place: missing codes first,
 * then computed variables, recodes and category orders, then the filter, the removed cells and
 * last the weight. Each step sees the result of those before it. Names and columns are parallel
 * vectors that grow and shrink together, and the counts taken along the way feed
 * PreparedColumns::lines.
 */
#include "data/prep/preparation.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "data/prep/case_weights.h"
#include "data/prep/evaluate.h"
#include "data/prep/prep_error.h"

namespace morvane::prep {

// Filters that are all switched off count as no filter.
bool Preparation::empty() const {
  return missing_codes.empty() && computed.empty() && recodes.empty() && category_orders.empty() &&
         !filter.any_active() && !weight;
}

std::vector<std::string> PreparedColumns::lines() const {
  std::vector<std::string> out;
  if (!filter.empty()) out.push_back(fmt::format("Analysis of {} of {} rows: {}", kept_rows, source_rows, filter));
  if (weight) out.push_back(fmt::format("Cases weighted by {} ({} cases from {} rows).", *weight, cases, kept_rows));
  return out;
}

// The empty name has to be refused first, because the next test reads name[0]. Names are compared
// with their case, so "Age" may stand beside "age".
void check_new_name(const std::string& name, const std::vector<std::string>& taken) {
  if (name.empty()) throw PrepError("The new variable needs a name.");
  const bool well_formed =
      !std::isdigit(static_cast<unsigned char>(name[0])) &&
      std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
  if (!well_formed)
    throw PrepError(fmt::format("\"{}\" cannot name a variable: use letters, digits and underscores, not starting with a digit.", name));
  if (std::find(taken.begin(), taken.end(), name) != taken.end())
    throw PrepError(fmt::format("A variable named {} exists already.", name));
}

namespace {

class Preparer {
 public:
  explicit Preparer(NamedColumns table) : t_(std::move(table)) {}

  // The table is moved out at the end, so a Preparer serves for one run.
  PreparedColumns run(const Preparation& steps) {
    // Must come first: rows() reads only the first column, and the positions later steps compute
    // from it are used on every column.
    require_one_length();
    // Codes go before the computed variables so that a -99 for "no answer" never enters a mean or
    // a recode.
    for (const auto& [name, codes] : steps.missing_codes) {
      Column& coded = column(name, "missing-value codes");
      coded = apply_missing_codes(coded, codes, name);
    }
    // Each variable is added before the next is computed, so a later expression may use an earlier
    // result, but not the other way round.
    for (const auto& computed : steps.computed) compute(computed);
    for (const auto& recode : steps.recodes) apply(recode);
    for (const auto& [name, order] : steps.category_orders) {
      Column& ordered = column(name, "order of categories");
      ordered = apply_category_order(order, std::move(ordered), name);
    }
    PreparedColumns out;
    out.source_rows = rows();
    // The filter sees the cells that are removed below with their values still in place.
    if (steps.filter.any_active()) filter(steps.filter);
    // Removed cells are found by row label, so this must precede weigh, which renumbers the
    // labels.
    for (const auto& cells : steps.removed) remove(cells, steps.weight);
    out.kept_rows = rows();
    // Without a weight each kept row is one case; weigh replaces this count. Weights 2, 0 and 3
    // give 5 cases while kept_rows stays 3.
    out.cases = rows();
    out.filter = steps.filter.any_active() ? steps.filter.description() : "";
    if (steps.weight) out.cases = weigh(*steps.weight);
    out.weight = steps.weight;
    out.table = std::move(t_);
    return out;
  }

 private:
  size_t rows() const { return t_.columns.empty() ? 0 : t_.columns.front().size(); }

  // Every step pairs the variables row by row, by position. Variables of unequal length do
  // not say which of their cells share a row (a project of an earlier version may hold such),
  // so the steps refuse them rather than read past a shorter one.
  void require_one_length() const {
    std::map<size_t, size_t> by_length;
    for (const auto& c : t_.columns) ++by_length[c.size()];
    if (by_length.size() <= 1) return;
    // The length most variables have; of equally many, the longest, since removing cells is
    // what shortens a variable.
    size_t usual = 0, most = 0;
    // The map runs from short to long, so `>=` lets the longer length win a tie: two variables of
    // 10 rows and two of 12 give 12 as the usual length.
    for (const auto& [length, count] : by_length)
      if (count >= most) usual = length, most = count;
    std::vector<std::string> odd;
    for (size_t k = 0; k < t_.columns.size(); ++k)
      if (t_.columns[k].size() != usual) odd.push_back(fmt::format("{} has {}", t_.names[k], t_.columns[k].size()));
    throw PrepError(fmt::format("The steps pair the variables row by row, but {} rows where the others have {}. "
                                "Open the data file again to prepare its table.",
                                fmt::join(odd, ", "), usual));
  }

  // The reference points into t_.columns and does not survive add or weigh, which may move the
  // columns.
  Column& column(const std::string& name, const char* step) {
    const auto it = std::find(t_.names.begin(), t_.names.end(), name);
    if (it == t_.names.end()) throw PrepError(fmt::format("There is no variable {} for the {}.", name, step));
    return t_.columns[static_cast<size_t>(it - t_.names.begin())];
  }

  ColumnSet column_set() const {
    ColumnSet set(rows());
    for (size_t k = 0; k < t_.names.size(); ++k) set.add(t_.names[k], t_.columns[k]);
    return set;
  }

  void compute(const ComputedVariable& computed) {
    check_new_name(computed.name, t_.names);
    Column result;
    try {
      // The new name is not in the set yet, so an expression cannot refer to the variable it
      // defines.
      result = evaluate(parse_expression(computed.expression), column_set());
    } catch (const PrepError& e) {
      throw PrepError(fmt::format("{} = {}: {}", computed.name, computed.expression, e.what()), e.position());
    }
    add(computed.name, std::move(result));
  }

  void apply(const Recode& recode) {
    // The result is a column of its own before anything is stored, so the source can be
    // overwritten or the table can grow without disturbing it.
    Column result = apply_recode(recode, column(recode.source, "recode"));
    if (recode.target.empty()) {
      column(recode.source, "recode") = std::move(result);
      return;
    }
    check_new_name(recode.target, t_.names);
    add(recode.target, std::move(result));
  }

  void add(const std::string& name, Column column) {
    t_.names.push_back(name);
    t_.columns.push_back(std::move(column));
  }

  // The cells of rows the filter dropped stay out; a variable no step gives any more, and the
  // weight, which is used as the user set it, are left alone.
  void remove(const RemovedCells& cells, const std::optional<std::string>& weight) {
    const auto it = std::find(t_.names.begin(), t_.names.end(), cells.variable);
    // An unset weight compares unequal to every name, so then no variable is exempt.
    if (it == t_.names.end() || cells.variable == weight) return;
    Column& c = t_.columns[static_cast<size_t>(it - t_.names.begin())];
    std::vector<size_t> present;
    // `row` is a label, not a position: after a filter has kept rows 3 and 7, label 7 may sit at
    // position 1. Labels no longer found and cells already missing are skipped.
    for (const int64_t row : cells.rows)
      if (const auto at = c.find_label(row); at && !c.is_missing(*at)) present.push_back(*at);
    if (!present.empty()) c = c.with_missing(present);
  }

  void filter(const FilterSet& filters) {
    // The positions are settled once, before any column is shortened, so all columns lose the same
    // rows.
    const auto kept = kept_rows(filters, column_set());
    for (auto& c : t_.columns) c = c.take(kept);
  }

  // Each row as many times as its weight says; the copies are new cases with labels 0, 1, ...
  uint64_t weigh(const std::string& name) {
    const auto weights = frequency_weights(column(name, "case weight"), name);
    const auto positions = weighted_positions(weights);
    // The weights have been read by now, and the weight variable leaves the table. Name and column
    // are erased at the same index to keep the two vectors parallel.
    const size_t at = static_cast<size_t>(std::find(t_.names.begin(), t_.names.end(), name) - t_.names.begin());
    t_.names.erase(t_.names.begin() + static_cast<std::ptrdiff_t>(at));
    t_.columns.erase(t_.columns.begin() + static_cast<std::ptrdiff_t>(at));
    for (auto& c : t_.columns) {
      c = c.take(positions);
      // Copies of a row would otherwise share its label.
      c.renumber_labels();
    }
    return positions.size();
  }

  NamedColumns t_;
};

}  // namespace

PreparedColumns prepare(NamedColumns table, const Preparation& steps) { return Preparer(std::move(table)).run(steps); }

}  // namespace morvane::prep
