/*
 * Turns numbers, values and lists of lines into text. The number formatters first pass their
 * argument through special(), which settles NaN and infinities, so the code after it handles
 * finite values only. fixed() and general() leave the digits to fmt, while shortest() takes
 * round-trip digits from std::to_chars and places the point itself. label() builds on shortest()
 * for whole numbers and leaves other values to to_text().
 */
#include "stats/statistical_functions/text_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

namespace morvane::text {

namespace {

// fmt prints "-nan" for a NaN with its sign bit set; Python never does.
bool special(double x, std::string& out) {
  if (std::isnan(x)) {
    out = "nan";
    return true;
  }
  if (std::isinf(x)) {
    out = x > 0 ? "inf" : "-inf";
    return true;
  }
  return false;
}

}  // namespace

std::string fixed(double x, int decimals) {
  std::string out;
  if (special(x, out)) return out;
  return fmt::format("{:.{}f}", x, decimals);
}

// The magnitude is tested before rounding, so 0.0996 gives "0.100" while 0.1 gives "0.10".
std::string effect_size(double x) { return fixed(x, std::abs(x) < 0.1 ? 3 : 2); }

std::string general(double x, int digits) {
  std::string out;
  if (special(x, out)) return out;
  return fmt::format("{:.{}g}", x, digits);
}

std::string shortest(double x) {
  std::string out;
  if (special(x, out)) return out;
  // Shortest round-trip digits in scientific form, e.g. "-1.2345e+02".
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
  const std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
  const size_t e_pos = sci.find('e');
  const bool negative = sci.front() == '-';
  std::string digits;
  for (char c : sci.substr(negative ? 1 : 0, e_pos - (negative ? 1 : 0)))
    if (c != '.') digits += c;
  // With the point dropped, the value is d.ddd times ten to this exponent: 123.45 gives digits
  // "12345" and exponent 2.
  const int exponent = std::atoi(std::string(sci.substr(e_pos + 1)).c_str());

  out.assign(negative ? 1 : 0, '-');
  if (exponent < -4 || exponent >= 16) {
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += fmt::format("e{}{:02d}", exponent < 0 ? '-' : '+', std::abs(exponent));
    return out;
  }
  if (exponent < 0) {
    // 0.0012 has digits "12" and exponent -3, so two zeros go between the point and the digits.
    out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    return out;
  }
  const size_t int_len = static_cast<size_t>(exponent) + 1;
  // Too few digits to reach the point are padded with zeros: 1500 has digits "15" and int_len 4,
  // giving "1500.0".
  if (digits.size() <= int_len) {
    out += digits + std::string(int_len - digits.size(), '0') + ".0";
  } else {
    out += digits.substr(0, int_len) + "." + digits.substr(int_len);
  }
  return out;
}

double round_half_even(double x, int decimals) {
  if (decimals < 0) throw std::invalid_argument("round_half_even: decimals must not be negative");
  if (!std::isfinite(x)) return x;
  // The correctly rounded decimal text read back is exactly what Python's round() returns.
  return std::strtod(fmt::format("{:.{}f}", x, decimals).c_str(), nullptr);
}

std::string label(const Value& v) {
  if (const double* x = std::get_if<double>(&v); x && std::isfinite(*x) && *x == std::trunc(*x)) {
    const std::string whole = shortest(*x + 0.0);  // -0.0 reads "0"
    // From 1e16 on the text is scientific and has no ".0" to cut, so such values fall through to
    // to_text().
    if (whole.ends_with(".0")) return whole.substr(0, whole.size() - 2);
  }
  return to_text(v);
}

std::string comma_separated(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& name : names) out += (out.empty() ? "" : ", ") + name;
  return out;
}

std::string join_lines(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += '\n';
    out += lines[i];
  }
  return out;
}

std::string text_from_lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) {
    out += line;
    out += '\n';
  }
  return out;
}

}  // namespace morvane::text
