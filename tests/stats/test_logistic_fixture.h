#pragma once
// The cases of tests/fixtures/stats/logistic/reference.json (written by make_reference.py
// there with statsmodels): raw columns, the design as fitted, and statsmodels' results.

#include <string>
#include <vector>

#include <Eigen/Dense>
#include <nlohmann/json.hpp>

#include "reference_fixture.h"

namespace morvane::reference {

inline const nlohmann::json& logistic_cases() {
  static const nlohmann::json cases = load("logistic/reference.json");
  return cases;
}

inline Eigen::MatrixXd design_of(const nlohmann::json& c) {
  const auto& rows = c.at("design");
  Eigen::MatrixXd x(rows.size(), rows.at(0).size());
  for (size_t i = 0; i < rows.size(); ++i)
    for (size_t j = 0; j < rows[i].size(); ++j) x(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(j)) = rows[i][j];
  return x;
}

inline std::vector<int> codes_of(const nlohmann::json& c) { return c.at("codes").get<std::vector<int>>(); }

// Agreement well inside the printed precision (4 decimals for coefficients).
inline void expect_close(double actual, double expected, const std::string& what, double relative = 1e-6) {
  EXPECT_NEAR(actual, expected, relative * std::max(1.0, std::abs(expected))) << what;
}

}  // namespace morvane::reference
