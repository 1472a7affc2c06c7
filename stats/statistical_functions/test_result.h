#pragma once
// What every test function returns, and the significance rule shared by all tests.
//
// A family of tests adds its own fields (tables, group statistics) by deriving from
// TestResult. A failed run has success false, the one-line reason in `result_text`, and
// every later field empty.

#include <optional>
#include <string>

#include "stats/statistical_functions/group_statistics.h"

namespace morvane {

// A result is significant when its deciding p-value is below this (strictly).
inline constexpr double kSignificanceLevel = 0.05;

// True exactly when p < 0.05; an undefined p is never significant.
inline bool is_significant(double p) { return p < kSignificanceLevel; }

struct TestResult {
  bool success = false;
  std::string result_text;  // on failure: the one-line reason
  std::string report_text;
  std::optional<bool> significant;
};

// Welch t-test and paired t-test: group statistics rows, group 1 first.
struct TwoGroupResult : TestResult {
  std::optional<GroupStatistics> group_statistics;
};

// A failed run of any family: success false, the reason, nothing else.
template <class Result = TestResult>
Result failure(std::string reason) {
  Result r;
  r.result_text = std::move(reason);
  return r;
}

}  // namespace morvane
