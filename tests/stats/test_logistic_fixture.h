#pragma once
// The cases of tests/fixtures/stats/logistic/reference.json (written by make_reference.py
// there with statsmodels): raw columns, the design as fitted, and statsmodels' results.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <Eigen/Dense>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "data/data_table.h"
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
    for (size_t j = 0; j < rows[i].size(); ++j)
      x(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(j)) = rows[i][j];
  return x;
}

inline std::vector<int> codes_of(const nlohmann::json& c) { return c.at("codes").get<std::vector<int>>(); }

// Agreement well inside the printed precision (4 decimals for coefficients).
inline void expect_close(double actual, double expected, const std::string& what, double relative = 1e-6) {
  EXPECT_NEAR(actual, expected, relative * std::max(1.0, std::abs(expected))) << what;
}

// The case's raw columns: a column of numbers when every present cell is one, else of texts
// (or integers).
struct RegressionInput {
  Column outcome;
  std::vector<Column> predictors;
  std::vector<std::string> names;
};

inline Column column_of(const nlohmann::json& cells) {
  const bool floats = std::all_of(cells.begin(), cells.end(),
                                  [](const nlohmann::json& c) { return c.is_null() || c.is_number_float(); });
  return floats ? number_column(cells) : label_column(cells);
}

inline RegressionInput input_of(const nlohmann::json& c) {
  RegressionInput in{label_column(c.at("outcome")), {}, {}};
  for (const auto& p : c.at("predictors")) {
    in.predictors.push_back(column_of(p.at("values")));
    in.names.push_back(p.at("name"));
  }
  return in;
}

// A category as the texts show it.
inline std::string category_text(const nlohmann::json& v) {
  return v.is_string() ? v.get<std::string>() : std::to_string(v.get<int64_t>());
}

inline std::string f(double x, int decimals) { return fmt::format("{:.{}f}", x, decimals); }
inline std::string g4(double x) { return fmt::format("{:.4g}", x); }
// A p-value is never printed as zero: "p = 0.012346", or "p < 0.000001" where the decimals
// would read zero; "p=" / "p<" without the spaces.
inline std::string p_fixed(double p, int decimals, bool spaced = true) {
  const std::string digits = f(p, decimals);
  const bool zero = digits.find_first_not_of("0.") == std::string::npos;
  const std::string relation = zero ? "<" : "=";
  const std::string shown = zero ? "0." + std::string(static_cast<size_t>(decimals - 1), '0') + "1" : digits;
  return spaced ? "p " + relation + " " + shown : "p" + relation + shown;
}
// 4 significant digits, "p<0.0000000001" below the 10 decimals of the P-value lines.
inline std::string p_g4(double p) { return p < 5e-11 ? "p<0.0000000001" : "p=" + g4(p); }
inline std::string p_text(double p) { return p < 0.001 ? "p < 0.001" : fmt::format("p = {:.3f}", p); }
inline std::string significance(double p) {
  return p < 0.05 ? "statistically significant" : "not statistically significant";
}
inline std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

// Every number cell of the table is a number (not NaN, not missing).
inline bool all_numbers(const DataTable& table) {
  for (const auto& row : table.rows)
    for (const auto& cell : row)
      if (is_missing(cell) || (std::holds_alternative<double>(cell) && std::isnan(std::get<double>(cell))))
        return false;
  return true;
}

}  // namespace morvane::reference
