#pragma once
// Reads the reference values that tests/fixtures/stats/*_reference.py wrote with scipy and
// statsmodels, and turns their data sets into columns.

#include <fstream>
#include <limits>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/column.h"

namespace morvane::reference {

inline nlohmann::json load(const std::string& name) {
  std::ifstream in(std::string(MORVANE_FIXTURES) + "/stats/" + name);
  if (!in) throw std::runtime_error("missing fixture " + name);
  return nlohmann::json::parse(in);
}

// R's effect sizes of the rank tests and their power (rank_effects.R) of one kind, by data set.
inline std::map<std::string, nlohmann::json> rank_references(const std::string& kind) {
  std::map<std::string, nlohmann::json> out;
  for (const auto& entry : load("rank_effects.json"))
    if (entry["kind"] == kind) out[entry["name"].get<std::string>()] = entry;
  return out;
}

// A JSON number or null (NaN).
inline double number(const nlohmann::json& j) {
  return j.is_null() ? std::numeric_limits<double>::quiet_NaN() : j.get<double>();
}

// A column of numbers, null cells missing.
inline Column number_column(const nlohmann::json& cells) {
  Column c(ValueKind::Float);
  for (const auto& cell : cells) c.append_double(number(cell));
  return c;
}

// A column of integers from JSON numbers holding whole values (R's 0/1 codes).
inline Column integer_column(const nlohmann::json& cells) {
  Column c(ValueKind::Integer);
  for (const auto& cell : cells) c.append_int(static_cast<int64_t>(cell.get<double>()));
  return c;
}

// A column of texts or integers (by the first present cell), null cells missing.
inline Column label_column(const nlohmann::json& cells) {
  bool texts = false;
  for (const auto& cell : cells)
    if (!cell.is_null()) {
      texts = cell.is_string();
      break;
    }
  Column c(texts ? ValueKind::Text : ValueKind::Integer);
  for (const auto& cell : cells) {
    if (cell.is_null()) c.append_missing();
    else if (texts) c.append_text(cell.get<std::string>());
    else c.append_int(cell.get<int64_t>());
  }
  return c;
}

}  // namespace morvane::reference
