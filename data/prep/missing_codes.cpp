#include "data/prep/missing_codes.h"

#include <fmt/format.h>

#include "data/prep/number_text.h"
#include "data/prep/prep_error.h"

namespace morvane::prep {
namespace {

std::string number_text(double x) { return fmt::format("{}", x); }

}  // namespace

MissingCodes parse_missing_codes(std::string_view text) {
  MissingCodes codes;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    const std::string part(trimmed(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
    if (part.empty()) throw PrepError(fmt::format("\"{}\" holds an empty missing-value code.", text));
    if (const size_t dots = part.find(".."); dots != std::string::npos) {
      const auto low = number_of_text(part.substr(0, dots));
      const auto high = number_of_text(part.substr(dots + 2));
      if (!low || !high || *low > *high)
        throw PrepError(fmt::format("The range \"{}\" needs two numbers, the lower first, like 990..999.", part));
      codes.ranges.emplace_back(*low, *high);
    } else {
      codes.values.push_back(part);
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return codes;
}

std::string missing_codes_text(const MissingCodes& codes) {
  std::string out;
  for (const auto& v : codes.values) out += (out.empty() ? "" : ",") + v;
  for (const auto& [low, high] : codes.ranges) out += (out.empty() ? "" : ",") + number_text(low) + ".." + number_text(high);
  return out;
}

Column apply_missing_codes(const Column& column, const MissingCodes& codes, std::string_view name) {
  const bool numeric = column.is_numeric();
  if (!numeric && column.kind() != ValueKind::Text)
    throw PrepError(fmt::format("{} holds dates; missing-value codes apply to numbers and texts.", name));
  if (!numeric && !codes.ranges.empty())
    throw PrepError(fmt::format("{} holds texts; a range of missing-value codes needs numbers.", name));
  std::vector<double> coded_numbers;
  for (const auto& v : codes.values) {
    if (!numeric) continue;
    const auto x = number_of_text(v);
    if (!x) throw PrepError(fmt::format("{} holds numbers; the missing-value code \"{}\" is not a number.", name, v));
    coded_numbers.push_back(*x);
  }
  auto coded = [&](size_t i) {
    if (column.is_missing(i)) return false;
    if (!numeric) {
      const std::string_view text = column.text(i);
      for (const auto& v : codes.values)
        if (text == v) return true;
      return false;
    }
    const double x = column.number(i);
    for (double c : coded_numbers)
      if (x == c) return true;
    for (const auto& [low, high] : codes.ranges)
      if (x >= low && x <= high) return true;
    return false;
  };
  std::vector<Value> values = column.values();
  bool changed = false;
  for (size_t i = 0; i < values.size(); ++i) {
    if (!coded(i)) continue;
    values[i] = Missing{};
    changed = true;
  }
  if (!changed) return column;
  Column out = Column::from_values(values, column.kind());
  out.adopt_labels(column);
  return out;
}

}  // namespace morvane::prep
