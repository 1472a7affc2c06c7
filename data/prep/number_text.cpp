/*
 * Reads typed text as a number through std::from_chars, so the decimal sign is a point whatever
 * the locale.
 */
#include "data/prep/number_text.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace morvane::prep {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

std::optional<double> number_of_text(std::string_view text) {
  text = trimmed(text);
  // from_chars does not accept a leading plus.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end must be reached, so "12 kg" is no number; "inf" and "nan" parse but fail the finite
  // test.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

}  // namespace morvane::prep
