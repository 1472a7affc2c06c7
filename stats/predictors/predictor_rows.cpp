/*
 * Builds the common row set of a search and aligns the outcome and every predictor to it. The
 * outcome's present rows that at least one predictor column holds fix the list of row labels, and
 * each predictor is then looked up label by label, so all vectors share one length and order. The
 * outcome's distinct values decide between classes and regression, and their ascending order
 * defines the class indices.
 */
#include "stats/predictors/predictor_rows.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

namespace morvane::predictors {
namespace {

// Distinct values in ascending order.
std::vector<Value> distinct_sorted(std::vector<Value> values) {
  // std::unique removes only neighbouring duplicates, so the sort must come first.
  std::sort(values.begin(), values.end(), value_less);
  values.erase(std::unique(values.begin(), values.end(), value_equal), values.end());
  return values;
}

void require_unique_names(const std::vector<SearchVariable>& predictors) {
  std::set<std::string> seen;
  for (const auto& p : predictors) {
    // Rejecting null columns here lets the later helpers dereference `data` unchecked.
    if (!p.data) throw std::invalid_argument("A predictor variable is missing (null).");
    if (!seen.insert(p.name).second)
      throw std::invalid_argument("The predictor \"" + p.name + "\" is listed more than once.");
  }
}

// Whether any predictor column holds a row with this label.
bool in_predictor_table(const std::vector<SearchVariable>& predictors, int64_t label) {
  return std::any_of(predictors.begin(), predictors.end(),
                     [&](const SearchVariable& p) { return p.data->find_label(label).has_value(); });
}

AlignedPredictor align(const SearchVariable& variable, const std::vector<int64_t>& labels) {
  const Column& column = *variable.data;
  AlignedPredictor out{variable.name, column.is_numeric(), {}, {}};
  // Adds one entry per label, found or not. For labels 3, 5, 9 and a numeric column without 5, the
  // middle entry is NaN.
  for (int64_t label : labels) {
    const auto position = column.find_label(label);
    if (out.numeric) out.numbers.push_back(position ? column.number(*position) : std::nan(""));
    else out.values.push_back(position ? column.at(*position) : Value{Missing{}});
  }
  return out;
}

}  // namespace

double Outcome::majority_rate() const {
  std::vector<size_t> counts(class_count(), 0);
  for (int c : labels) ++counts[static_cast<size_t>(c)];
  // The empty test comes first because without classes there is no maximum to dereference.
  return labels.empty() ? std::nan("") : static_cast<double>(*std::max_element(counts.begin(), counts.end())) /
                                             static_cast<double>(labels.size());
}

double Outcome::positive_rate() const {
  if (labels.empty()) return std::nan("");
  const auto positive = std::count(labels.begin(), labels.end(), 1);
  return static_cast<double>(positive) / static_cast<double>(labels.size());
}

Outcome make_outcome(const std::vector<Value>& values, bool numeric) {
  Outcome out;
  std::vector<Value> classes = distinct_sorted(values);
  // Ten distinct numbers are still classes, eleven make a regression; the task then keeps its
  // default. Values that are not numeric become classes however many are distinct.
  if (numeric && classes.size() > kMaxClasses) {
    out.values.resize(static_cast<Eigen::Index>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) out.values[static_cast<Eigen::Index>(i)] = to_number(values[i]);
    return out;
  }
  out.task = Task::Classification;
  out.labels.reserve(values.size());
  for (const Value& v : values) {
    // Each value is in `classes`, so the search lands on its exact match: yes, no, yes gives
    // classes no, yes and labels 1, 0, 1.
    const auto it = std::lower_bound(classes.begin(), classes.end(), v, value_less);
    out.labels.push_back(static_cast<int>(it - classes.begin()));
  }
  out.class_values = std::move(classes);
  return out;
}

PredictorRows gather_rows(const SearchVariable& outcome, const std::vector<SearchVariable>& predictors) {
  if (predictors.empty()) throw std::invalid_argument("No predictor variables were given.");
  require_unique_names(predictors);

  PredictorRows rows;
  std::vector<Value> outcome_values;
  if (!outcome.data) throw std::invalid_argument("The outcome variable is missing (null).");
  const Column& y = *outcome.data;
  for (size_t i = 0; i < y.size(); ++i) {
    // A row counts as held even if the predictor's value there is missing; the gap stays for later
    // imputation.
    if (y.is_missing(i) || !in_predictor_table(predictors, y.label(i))) continue;
    rows.labels.push_back(y.label(i));
    outcome_values.push_back(y.at(i));
  }
  if (rows.labels.empty())
    throw std::invalid_argument("The outcome \"" + outcome.name + "\" has no present value in the predictors' rows.");

  rows.outcome = make_outcome(outcome_values, y.is_numeric());
  // For classes `values` is empty and passes, so only a continuous outcome can be rejected here.
  if (!rows.outcome.values.allFinite())
    throw std::invalid_argument("The outcome \"" + outcome.name + "\" holds an infinite value.");
  for (const auto& p : predictors) rows.predictors.push_back(align(p, rows.labels));
  return rows;
}

}  // namespace morvane::predictors
