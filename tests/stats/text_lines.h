#pragma once
// Compares a built text with the expected one line by line, so a failure names the line.

#include <algorithm>
#include <cmath>
#include <cstdio>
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

// "P-value: 0.0123456789", or "P-value: < 0.0000000001" below the shown precision.
inline std::string p_value_line(double p) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.10f", p);
  return std::string("P-value: ") + (std::string(digits) == "0.0000000000" ? "< 0.0000000001" : digits);
}

// Cohen's words for a correlation (and Kendall's W): |r| below 0.1, 0.3 and 0.5.
inline std::string correlation_word(double r) {
  const double a = std::abs(r);
  return a < 0.1 ? "negligible" : a < 0.3 ? "small" : a < 0.5 ? "medium" : "large";
}

// A rank test's advice: none when significant or strong, the too-small sentence for an
// effect below `negligible`, otherwise a follow-up study (its size is checked in the power
// tests).
inline void expect_rank_advice_line(const std::string& line, double p, double power, double effect,
                                    double negligible = 0.1) {
  if (p < 0.05 || power >= 0.8) EXPECT_EQ(line, "");
  else if (std::abs(effect) < negligible)
    EXPECT_EQ(line, "The observed effect is too small for a study of practical size to detect.");
  else
    EXPECT_TRUE(line.starts_with("To detect an effect of this size with 80 % power, a study would need about ")) << line;
}

// An effect size with 2 decimals, 3 below 0.1.
inline std::string effect_text(double x) {
  char digits[32];
  std::snprintf(digits, sizeof digits, std::abs(x) < 0.1 ? "%.3f" : "%.2f", x);
  return digits;
}

// Lower bounds are inclusive: 0.5 is "medium", 0.8 is "strong".
inline std::string power_class(double power) { return power < 0.5 ? "weak" : power < 0.8 ? "medium" : "strong"; }

// The advice that ends a power block, from a reference study size (whole subjects): none
// (empty) for a significant or strongly powered result; the too-small sentence for an effect
// below 0.1 on its measure or a study of more than 100 times the current subjects; otherwise
// the total and, for equal groups, the size per group.
inline std::string advice_line(bool significant, double power, double effect, long long total, double current,
                               long long per_group = 0) {
  if (significant || !(power < 0.8)) return "";
  if (std::abs(effect) < 0.1 || static_cast<double>(total) > 100 * current)
    return "The observed effect is too small for a study of practical size to detect.";
  std::string line = "To detect an effect of this size with 80 % power, a study would need about " +
                     std::to_string(total) + " in total";
  if (per_group > 0) line += " (" + std::to_string(per_group) + " per group)";
  return line + ".";
}

// ceil(x / k) from ceil(x): the per-group size of k equal groups from a reference total.
inline long long per_group_of(long long total_rounded_up, long long k) { return (total_rounded_up + k - 1) / k; }

// The advice for k equal groups from the reference's total (rounded up).
inline std::string equal_groups_advice(bool significant, double power, double effect, long long total_rounded_up,
                                       double current, long long k) {
  const long long per_group = per_group_of(total_rounded_up, k);
  return advice_line(significant, power, effect, per_group * k, current, per_group);
}

}  // namespace morvane::reference
