/*
 * Builds one row per pair of groups from p-values and centres computed by the caller, adding a
 * standard error and an interval from the groups' own values. group_pairs fixes the row order, and
 * adjusted_p must follow it entry by entry, while centres is indexed by group.
 */
#include "stats/statistical_functions/pairwise_table.h"

#include <cmath>
#include <limits>

#include "stats/statistical_functions/confidence.h"
#include "stats/statistical_functions/text_format.h"

namespace morvane {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kNormal975 = 1.96;

Value cell(double x) { return std::isnan(x) ? Value(std::string("-")) : Value(x); }

// A single value has no spread to estimate, and its NaN passes through the hypot below and blanks
// the error and both bounds of each row with that group.
double standard_error(const std::vector<double>& g) { return g.size() < 2 ? kNaN : compute_group_ci(g).se; }

}  // namespace

std::vector<std::pair<size_t, size_t>> group_pairs(size_t groups) {
  std::vector<std::pair<size_t, size_t>> out;
  // Three groups give (0, 1), (0, 2), (1, 2); fewer than two give no pairs.
  for (size_t i = 0; i < groups; ++i)
    for (size_t j = i + 1; j < groups; ++j) out.emplace_back(i, j);
  return out;
}

DataTable pairwise_table(const Groups& groups, const std::vector<double>& adjusted_p, const std::vector<double>& centres,
                         const std::string& difference_column) {
  DataTable t;
  t.columns = {"Group1", "Group2", "P-Value", difference_column, "Std Err", "Lower CI", "Upper CI"};
  const auto pairs = group_pairs(groups.size());
  for (size_t r = 0; r < pairs.size(); ++r) {
    const auto [i, j] = pairs[r];
    const double diff = centres[i] - centres[j];
    // The standard error of a difference of independent means: the root of the summed squares.
    const double se = std::hypot(standard_error(groups.values[i]), standard_error(groups.values[j]));
    const auto round3 = [](double x) { return text::round_half_even(x, 3); };
    // Standard errors 3 and 4 combine to 5, so a difference of 2 gets the bounds -7.8 and 11.8.
    // The bounds use the unrounded error, and p and the difference stay unrounded.
    t.add_row(static_cast<int64_t>(r), {groups.labels[i], groups.labels[j], cell(adjusted_p[r]), cell(diff),
                                        cell(round3(se)), cell(round3(diff - kNormal975 * se)),
                                        cell(round3(diff + kNormal975 * se))});
  }
  return t;
}

}  // namespace morvane
