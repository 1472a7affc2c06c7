#pragma once
// Variables for the predictor-finder tests: built by hand, or read from the committed fixture
// table the way the workbench reads a data file.

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/column.h"
#include "data/fileloader.h"
#include "analysis/statvar.h"
#include "stats/predictors/predictor_rows.h"

namespace morvane::fixture {

inline StatvarPtr variable(const std::string& name, Column column) {
  auto v = std::make_shared<Statvar>();
  v->name = name;
  v->data = std::move(column);
  return v;
}

inline StatvarPtr numbers(const std::string& name, std::vector<double> values) {
  return variable(name, Column::from_doubles(std::move(values)));
}

inline StatvarPtr texts(const std::string& name, const std::vector<std::string>& values) {
  return variable(name, Column::from_texts(values));
}

inline std::string path(const std::string& name) { return std::string(MORVANE_FIXTURES) + "/predictors/" + name; }

inline nlohmann::json load_json(const std::string& name) {
  std::ifstream in(path(name));
  if (!in) throw std::runtime_error("missing fixture " + name);
  return nlohmann::json::parse(in);
}

// The variables of predictors_fixture.csv, in column order.
inline std::vector<StatvarPtr> table_variables() {
  return parse_dataframe(FileLoader().load(path("predictors_fixture.csv"))).variables;
}

inline StatvarPtr named(const std::vector<StatvarPtr>& variables, const std::string& name) {
  for (const auto& v : variables)
    if (v->name == name) return v;
  throw std::runtime_error("no variable " + name);
}

inline std::vector<StatvarPtr> all_named(const std::vector<StatvarPtr>& variables, const std::vector<std::string>& names) {
  std::vector<StatvarPtr> out;
  for (const auto& name : names) out.push_back(named(variables, name));
  return out;
}

}  // namespace morvane::fixture

namespace morvane::predictors {

// The rows of test variables, as the analysis layer hands them to the search.
inline PredictorRows gather_rows(const Statvar& outcome, const std::vector<StatvarPtr>& predictors) {
  std::vector<SearchVariable> candidates;
  for (const auto& p : predictors) candidates.push_back({p->name, &p->data});
  return gather_rows(SearchVariable{outcome.name, &outcome.data}, candidates);
}

}  // namespace morvane::predictors
