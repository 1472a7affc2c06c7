#include "analysis/prepared_variables.h"

#include <algorithm>
#include <map>

#include "data/prep/case_weights.h"

namespace morvane {
namespace {

std::optional<std::string> weight_suggestion(const std::vector<StatvarPtr>& variables) {
  std::vector<std::pair<std::string, const Column*>> columns;
  for (const auto& v : variables) columns.emplace_back(v->name, &v->data);
  const auto weight = prep::suggested_weight(columns);
  if (!weight) return std::nullopt;
  return prep::weight_suggestion_text(*weight);
}

// A prepared column as a variable: an existing one keeps its name, label, declared measure
// and type of column, a new one is typed like a loaded column. Retyping builds a new column, which then
// takes the chosen order of categories over.
StatvarPtr variable_of(const std::string& name, Column column, const std::map<std::string, StatvarPtr>& before) {
  auto order = column.category_order();
  const auto it = before.find(name);
  StatvarPtr v;
  if (it == before.end()) {
    v = std::make_shared<Statvar>(Value(name), std::move(column));
    // The step checked the name; the shared cleaner, which remembers every name since the
    // load, would add a suffix each time the steps are applied again.
    v->name = name;
  } else {
    v = std::make_shared<Statvar>();
    v->name = it->second->name;
    v->label = it->second->label;
    v->measure = it->second->measure;  // the file's declared measure still decides its type
    v->data = convert_series_dtype(column);
  }
  v->data.set_category_order(std::move(order));
  return v;
}

// The type the user chose for the variable, where its values still allow it (a recode may
// have turned its numbers into texts); otherwise it is classified as a new variable is.
void take_chosen_type(Statvar& v, const std::map<std::string, std::string>& types) {
  const auto it = types.find(v.name);
  if (it == types.end()) return;
  const bool numbers = v.data.is_numeric();
  const bool dates = v.data.kind() == ValueKind::Date || v.data.kind() == ValueKind::DateTime;
  if ((it->second == kContinuous && !numbers) || (it->second == kDatetime && !dates)) return;
  v.type = it->second;
}

// `take_columns`: the variables are the caller's own and may give up their cells.
PreparedVariables prepared(const std::vector<StatvarPtr>& variables, const prep::Preparation& steps, bool take_columns) {
  PreparedVariables out;
  if (!steps.weight) out.weight_suggestion = weight_suggestion(variables);
  if (steps.empty()) {
    out.described.variables = variables;
    return out;
  }
  prep::NamedColumns table;
  std::map<std::string, StatvarPtr> before;
  for (const auto& v : variables) {
    table.names.push_back(v->name);
    table.columns.push_back(take_columns ? std::move(v->data) : v->data);
    before[v->name] = v;
  }
  auto prepared = prep::prepare(std::move(table), steps);
  for (size_t k = 0; k < prepared.table.names.size(); ++k)
    out.described.variables.push_back(variable_of(prepared.table.names[k], std::move(prepared.table.columns[k]), before));
  for (const auto& v : out.described.variables) take_chosen_type(*v, steps.types);
  out.lines = prepared.lines();
  return out;
}

}  // namespace

PreparedVariables prepare_variables(const std::vector<StatvarPtr>& variables, const prep::Preparation& steps) {
  return prepared(variables, steps, false);
}

PreparedVariables prepare_variables(Table table, const prep::Preparation& steps) {
  DescribedVariables loaded = variables_of(std::move(table));
  PreparedVariables out = prepared(loaded.variables, steps, true);
  out.described.problems = std::move(loaded.problems);
  return out;
}

std::optional<std::string> weighted_test_refusal(const std::string& test, const prep::Preparation& steps) {
  if (!steps.weight || test != TEST_AUTOPREDICTORSELECTION) return std::nullopt;
  return "The predictor search cannot use the weight " + *steps.weight +
         ": copies of one row would sit in both its training and its test folds. Switch the weight off to run it.";
}

namespace {

void append_line(std::string& text, const std::string& line) {
  if (!text.empty() && text.back() != '\n') text += '\n';
  text += line + '\n';
}

}  // namespace

void add_preparation_lines(std::string& text, const std::vector<std::string>& lines) {
  for (const auto& line : lines) append_line(text, line);
}

void add_preparation_lines(StatAnalysis& analysis, const std::vector<std::string>& lines) {
  for (const auto& line : lines) {
    append_line(analysis.result_text, line);
    if (analysis.report_text) append_line(*analysis.report_text, line);
  }
}

}  // namespace morvane
