/*
 * Splits both texts at newlines and checks them index by index with non-fatal expectations, so one
 * run reports every differing line; two helpers build wording from numbers.
 */
#pragma once
// Compares a built text with the expected one line by line, so a failure names the line.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace morvane::reference {

inline std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    out.push_back(text.substr(start, end - start));
  // Keeps the tail even when empty: "a\n" gives {"a", ""}, so a missing final newline fails the
  // comparison.
  out.push_back(text.substr(start));
  return out;
}

inline void expect_same_lines(const std::string& actual, const std::string& expected) {
  const auto a = split_lines(actual), e = split_lines(expected);
  for (size_t i = 0; i < std::max(a.size(), e.size()); ++i)
    EXPECT_EQ(i < a.size() ? a[i] : "<none>", i < e.size() ? e[i] : "<none>") << "line " << i + 1;
}

// Lower bounds are inclusive: 0.5 is "medium", 0.8 is "strong".
inline std::string power_class(double power) { return power < 0.5 ? "weak" : power < 0.8 ? "medium" : "strong"; }

// The cast drops the fraction, so 12.9 prints as 12.
inline std::string recommendation(double additional) {
  return "Recommendation: Increase the sample size by approximately " + std::to_string(static_cast<long long>(additional)) +
         " for adequate power (>= 0.8).";
}

}  // namespace morvane::reference
