#pragma once
// What every test function returns, and the significance rule shared by all tests.
//
// A family of tests adds its own fields (tables, group statistics) by deriving from
// TestResult. A failed run has success false, the one-line reason in `result_text`, and
// every later field empty.

#include <optional>
#include <string>
#include <vector>

#include "stats/statistical_functions/group_statistics.h"
#include "stats/statistical_functions/text_format.h"

namespace morvane {

// A result is significant when its deciding p-value is below this (strictly).
inline constexpr double kSignificanceLevel = 0.05;

// True exactly when p < 0.05; an undefined p is never significant.
inline bool is_significant(double p) { return p < kSignificanceLevel; }

// The main numbers of a result as numbers, for scripts and tables that must not read them out
// of the texts. A name says what its number is ("t", "U", "chi2", "F", "H", "r", "rho", ...;
// "Cohen's d", "eta squared", ...); empty with an absent number.
struct ResultNumbers {
  std::optional<double> statistic;
  std::string statistic_name;
  std::vector<double> df;  // degrees of freedom, as many as the statistic has (F has two)
  std::optional<double> effect_size;
  std::string effect_size_name;
  std::vector<double> ci;  // the 95 % interval [low, high] of the effect size, where the test gives one
  std::optional<long long> n;  // the observations the test used

  void set_statistic(std::string name, double value, std::vector<double> degrees = {}) {
    statistic_name = std::move(name);
    statistic = value;
    df = std::move(degrees);
  }
  void set_effect(std::string name, double value, std::vector<double> interval = {}) {
    effect_size_name = std::move(name);
    effect_size = value;
    ci = std::move(interval);
  }
};

struct TestResult {
  bool success = false;
  std::string result_text;  // on failure: the one-line reason
  std::string report_text;
  std::optional<bool> significant;
  std::optional<double> p_value;  // the p-value that decides `significant`, where one does
  ResultNumbers numbers;

  // Records the deciding p-value and the significance it gives.
  void decide(double p) {
    p_value = p;
    significant = is_significant(p);
  }
};

// Welch t-test and paired t-test: group statistics rows, group 1 first.
struct TwoGroupResult : TestResult {
  std::optional<GroupStatistics> group_statistics;
};

// A successful run: its result lines (each ending in a line break), its report lines (joined
// without a final break) and its deciding p-value; a family fills its own fields afterwards.
template <class Result = TestResult>
Result succeeded(const std::vector<std::string>& result_lines, const std::vector<std::string>& report_lines,
                 double deciding_p) {
  Result r;
  r.success = true;
  r.result_text = text::text_from_lines(result_lines);
  r.report_text = text::join_lines(report_lines);
  r.decide(deciding_p);
  return r;
}

// A failed run of any family: success false, the reason, nothing else.
template <class Result = TestResult>
Result failure(std::string reason) {
  Result r;
  r.result_text = std::move(reason);
  return r;
}

}  // namespace morvane
