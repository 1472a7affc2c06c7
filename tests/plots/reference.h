#pragma once
// The reference values written by tests/fixtures/plots/make_reference.py, and helpers that
// turn their inputs into columns.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/column.h"

namespace morvane::test {

inline const nlohmann::ordered_json& reference() {
  static const nlohmann::ordered_json ref = [] {
    std::ifstream in(std::string(MORVANE_FIXTURES) + "/plots/reference.json");
    if (!in) throw std::runtime_error("reference.json is missing; run make_reference.py");
    return nlohmann::ordered_json::parse(in);
  }();
  return ref;
}

// Numbers with null as a missing value.
inline std::vector<double> numbers(const nlohmann::ordered_json& list) {
  std::vector<double> out;
  for (const auto& v : list) out.push_back(v.is_null() ? NAN : v.get<double>());
  return out;
}

inline Column float_column(const nlohmann::ordered_json& list) { return Column::from_doubles(numbers(list)); }

// "YYYY-MM-DD HH:MM:SS" texts (null for missing) as a date-time column.
inline Column datetime_column(const nlohmann::ordered_json& list) {
  Column c(ValueKind::DateTime);
  for (const auto& v : list) {
    if (v.is_null()) {
      c.append_missing();
      continue;
    }
    int y, mo, d, h, mi, s;
    std::sscanf(v.get<std::string>().c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s);
    const int64_t micros = (int64_t{make_date(y, mo, d).days} * 86400 + h * 3600 + mi * 60 + s) * 1'000'000;
    c.append(DateTime{micros});
  }
  return c;
}

// Element-wise closeness, relative to the larger magnitude.
inline void expect_close(const std::vector<double>& actual, const std::vector<double>& expected,
                         double tolerance = 1e-9) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i)
    EXPECT_NEAR(actual[i], expected[i], tolerance * std::max(1.0, std::abs(expected[i]))) << "at " << i;
}

}  // namespace morvane::test
