/*
 * Gathers a table's response values by factor level, compares the groups pair by pair with the
 * requested method, and lays the outcome out as a table. run_pairwise_comparisons lower-cases the
 * method name, collects the groups, sorts them for every method except the Welch ones, and passes
 * them to one table builder. Positions tie the steps together: the pair indices that a test
 * returns pick labels from the same Groups object whose values it was given. A standard exception
 * on the way becomes a one-row placeholder table.
 */
#include "stats/statistical_functions/pairwise_comparisons.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <stdexcept>

#include <fmt/format.h>

#include "stats/statistical_functions/dunn.h"
#include "stats/statistical_functions/games_howell.h"
#include "stats/statistical_functions/k_groups.h"
#include "stats/statistical_functions/moments.h"
#include "stats/statistical_functions/p_adjust.h"
#include "stats/statistical_functions/text_format.h"
#include "stats/statistical_functions/tukey.h"
#include "stats/statistical_functions/value_order.h"
#include "stats/statistical_functions/welch_t_test.h"

namespace morvane {

namespace {

// The response values of each factor level in order of first appearance; rows missing
// either value are left out.
Groups groups_of(const DataTable& table, const std::string& factor, const std::string& response) {
  const auto factor_at = table.column_position(factor), response_at = table.column_position(response);
  if (!factor_at) throw std::invalid_argument(fmt::format("The table has no column '{}'.", factor));
  if (!response_at) throw std::invalid_argument(fmt::format("The table has no column '{}'.", response));
  Groups groups;
  // Maps each level to its index in groups.labels and groups.values, which grow together.
  std::map<Value, size_t, ValueOrder> position;
  for (const auto& row : table.rows) {
    const Value& level = row[*factor_at];
    const double y = to_number(row[*response_at]);
    // Skipping before the lookup means that a level whose responses are all missing never becomes
    // a group, so no group is empty.
    if (is_missing(level) || std::isnan(y)) continue;
    // The current label count is the index a new level will get. Levels b, a, b yield indices 0
    // and 1, and the third row finds b at 0 again.
    const auto [it, added] = position.try_emplace(level, groups.labels.size());
    if (added) {
      groups.labels.push_back(level);
      groups.values.emplace_back();
    }
    groups.values[it->second].push_back(y);
  }
  if (groups.size() < 2) throw std::invalid_argument("Pairwise comparisons need at least 2 groups.");
  return groups;
}

// Has the shape of a comparison row, so a caller can show a failure in the same way as a result.
DataTable placeholder(const std::string& column, const std::string& message) {
  DataTable t;
  t.columns = {"Group1", "Group2", column};
  t.add_row(int64_t{0}, {std::string("-"), std::string("-"), message});
  return t;
}

void add_numbered_row(DataTable& t, std::vector<Value> cells) {
  // Row labels count up from 0, because the row count is read before the row is added.
  t.add_row(static_cast<int64_t>(t.row_count()), std::move(cells));
}

DataTable tukey_table(const Groups& groups) {
  DataTable t;
  t.columns = {"Group1", "Group2", "Mean Diff.", "P-Value", "Lower CI", "Upper CI"};
  const auto round4 = [](double x) { return Value(text::round_half_even(x, 4)); };
  for (const auto& c : tukey_hsd(groups.values))
    add_numbered_row(t, {groups.labels[c.first], groups.labels[c.second], round4(c.mean_diff), round4(c.p_adjusted),
                         round4(c.ci_low), round4(c.ci_high)});
  return t;
}

DataTable welch_table(const Groups& groups, PAdjustMethod method) {
  std::vector<std::pair<size_t, size_t>> pairs;
  std::vector<double> raw, diffs;
  // Visits each unordered pair once and fills pairs, raw and diffs in step, so one index r later
  // addresses all three.
  for (size_t i = 0; i < groups.size(); ++i)
    for (size_t j = i + 1; j < groups.size(); ++j) {
      pairs.emplace_back(i, j);
      // A group of one value has no variance: that pair has no p-value, the others do.
      const bool testable = groups.values[i].size() > 1 && groups.values[j].size() > 1;
      raw.push_back(testable ? welch_t_test(groups.values[i], groups.values[j]).p_value : NAN);
      diffs.push_back(mean_and_variance(groups.values[i]).mean - mean_and_variance(groups.values[j]).mean);
    }
  // The family is every pair, including the untestable ones: with three groups, one of them a
  // single value, only one pair has a p-value, yet Bonferroni still turns its 0.01 into 0.03.
  const auto adjusted = adjust_p_values(raw, method);
  DataTable t;
  t.columns = {"Group1", "Group2", "Mean Diff.", "Raw P-Value", "Adjusted P-Value"};
  for (size_t r = 0; r < pairs.size(); ++r)
    add_numbered_row(t, {groups.labels[pairs[r].first], groups.labels[pairs[r].second], diffs[r], raw[r], adjusted[r]});
  return t;
}

DataTable games_howell_table(const Groups& groups) {
  DataTable t;
  t.columns = {"A", "B", "mean(A)", "mean(B)", "diff", "pval", "CI95%"};
  // The interval becomes text in a single cell, while the means, the difference and p stay
  // unrounded numbers.
  for (const auto& c : games_howell(groups.values))
    add_numbered_row(t, {groups.labels[c.first], groups.labels[c.second], c.mean_first, c.mean_second, c.diff, c.p,
                         fmt::format("[{}, {}]", text::fixed(c.ci_low, 4), text::fixed(c.ci_high, 4))});
  return t;
}

DataTable dunn_table(const Groups& groups) {
  const auto raw = dunn_p_values(groups.values);
  const size_t k = groups.size();
  // Only the upper triangle is adjusted. Passing the whole symmetric matrix would count each
  // comparison twice and double the Bonferroni factor.
  std::vector<double> upper;
  for (size_t i = 0; i < k; ++i)
    for (size_t j = i + 1; j < k; ++j) upper.push_back(raw[i][j]);
  const auto adjusted = adjust_p_values(upper, PAdjustMethod::Bonferroni);
  std::vector<std::vector<double>> matrix(k, std::vector<double>(k, 1.0));
  // next must run through the pairs in exactly the order in which upper was filled. For three
  // groups that is (0, 1), (0, 2), (1, 2), each value also mirrored below the diagonal.
  for (size_t i = 0, next = 0; i < k; ++i)
    for (size_t j = i + 1; j < k; ++j) matrix[i][j] = matrix[j][i] = adjusted[next++];

  DataTable t;
  t.columns = {"Group1", "Group2", "P-Value"};
  // Each comparison appears in both directions, so three groups give six rows.
  for (size_t i = 0; i < k; ++i)
    for (size_t j = 0; j < k; ++j)
      if (i != j) add_numbered_row(t, {groups.labels[i], groups.labels[j], matrix[i][j]});
  return t;
}

// Doubles as the test for a Welch method: no value means that the name belongs to another method
// or to none.
std::optional<PAdjustMethod> adjustment_named(const std::string& method) {
  if (method == "holm") return PAdjustMethod::Holm;
  if (method == "sidak") return PAdjustMethod::Sidak;
  if (method == "fdr_bh") return PAdjustMethod::FdrBh;
  if (method == "bonferroni") return PAdjustMethod::Bonferroni;
  return std::nullopt;
}

}  // namespace

DataTable run_pairwise_comparisons(const DataTable& table, const std::string& factor, const std::string& response,
                                   const std::string& method) {
  std::string name = method;
  // Taking the character as unsigned char matters, since std::tolower is undefined for negative
  // values other than EOF.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  const bool reports_only_failure = name == "games-howell" || name == "dunn";
  try {
    // Grouping happens inside the try block, so a missing column or a single group also ends in a
    // placeholder.
    if (name == "tukey") return tukey_table(sorted_groups(groups_of(table, factor, response)));
    if (const auto adjustment = adjustment_named(name))
      return welch_table(groups_of(table, factor, response), *adjustment);
    if (name == "games-howell") return games_howell_table(sorted_groups(groups_of(table, factor, response)));
    if (name == "dunn") return dunn_table(sorted_groups(groups_of(table, factor, response)));
    return placeholder("Result", fmt::format("Unsupported method '{}'.", name));
  } catch (const std::exception& e) {
    // These two methods hide the cause of a failure; the others pass on the exception's message.
    if (reports_only_failure) return placeholder("Result", "Failed.");
    return placeholder("Error", e.what());
  }
}

}  // namespace morvane
