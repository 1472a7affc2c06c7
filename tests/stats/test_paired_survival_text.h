#pragma once
// Helpers of the paired and survival tests: lines of a text and the number forms the texts
// use, written independently of the production formatting code.

#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

namespace morvane::testing {

// The lines of a text; a final line break does not start another line.
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline std::string f2(double x) { return fmt::format("{:.2f}", x); }
inline std::string f10(double x) { return fmt::format("{:.10f}", x); }
inline std::string p_text(double p) { return p < 0.001 ? "p < 0.001" : fmt::format("p = {:.3f}", p); }
inline std::string power_class(double power) { return power < 0.5 ? "weak" : power < 0.8 ? "medium" : "strong"; }

// A result text: every line followed by a line break.
inline std::string result_text(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// A report text: lines joined by line breaks, none at the end.
inline std::string report_text(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
  return out;
}

}  // namespace morvane::testing
