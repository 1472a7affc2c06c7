/*
 * Recognises analyses whose conditions sit in separate columns and converts between their shapes.
 * wide_items builds the item pair that wide_conditions reads back as a list of columns, and
 * stacked_conditions turns such a list into long form.
 */
#include "analysis/wide_conditions.h"

#include <stdexcept>

#include "analysis/test_catalogue.h"
#include "data/classify.h"
#include "stats/statistical_functions/condition_samples.h"

namespace morvane {

namespace {

bool is_paired_test(const std::string& test) { return test == TEST_PAIREDTTEST || test == TEST_WILCOXON; }

}  // namespace

bool takes_conditions_in_columns(const std::string& test) {
  return is_paired_test(test) || test == TEST_REPEATEDANOVA || test == TEST_FRIEDMAN;
}

std::optional<std::vector<StatvarPtr>> wide_conditions(const std::string& test, const std::vector<AnalysisItem>& items) {
  if (!takes_conditions_in_columns(test) || items.size() < 2) return std::nullopt;
  const auto* first = std::get_if<StatvarPtr>(&items[0]);
  if (!first || !*first) return std::nullopt;
  // The first column stays first, since the order of columns is the order of conditions.
  std::vector<StatvarPtr> columns{*first};
  if (const auto* rest = std::get_if<std::vector<StatvarPtr>>(&items[1])) {
    columns.insert(columns.end(), rest->begin(), rest->end());
    return columns;
  }
  const auto* second = std::get_if<StatvarPtr>(&items[1]);
  // A second continuous variable can only be another measurement here; of any other type it is the
  // condition column of the long form.
  if (is_paired_test(test) && second && *second && (*second)->type == kContinuous) {
    columns.push_back(*second);
    return columns;
  }
  return std::nullopt;
}

std::vector<AnalysisItem> wide_items(const std::vector<StatvarPtr>& columns) {
  // Checked first, as front() on an empty list is undefined.
  if (columns.empty()) throw std::invalid_argument("A design with conditions in columns needs its columns.");
  return {columns.front(), std::vector<StatvarPtr>(columns.begin() + 1, columns.end())};
}

StackedConditions stacked_conditions(const std::vector<StatvarPtr>& columns) {
  std::vector<Column> data;
  std::vector<std::string> names;
  for (const auto& c : columns) {
    data.push_back(c->data);
    names.push_back(c->name);
  }
  const SubjectsByCondition subjects = subjects_of_columns(data, names);
  StackedConditions out{Column(ValueKind::Text), Column(ValueKind::Float)};
  // Both columns grow together, one name per number, so they stay equal in length and grouped by
  // condition.
  for (size_t c = 0; c < names.size(); ++c)
    for (double v : subjects.values[c]) {
      out.condition.append_text(names[c]);
      out.value.append_double(v);
    }
  return out;
}

}  // namespace morvane
