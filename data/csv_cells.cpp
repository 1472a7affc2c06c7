#include "data/csv_cells.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

namespace morvane::csv_cells {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Decimal syntax: sign, digits with at most one point, optional exponent; or inf/infinity.
bool is_decimal_syntax(std::string_view f, char point) {
  size_t i = 0;
  if (i < f.size() && (f[i] == '+' || f[i] == '-')) ++i;
  const std::string_view rest = f.substr(i);
  if (rest.size() == 3 || rest.size() == 8) {
    std::string lower(rest);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == "inf" || lower == "infinity") return true;
  }
  size_t digits = 0;
  while (i < f.size() && is_digit(f[i])) ++i, ++digits;
  if (i < f.size() && f[i] == point) {
    ++i;
    while (i < f.size() && is_digit(f[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < f.size() && (f[i] == 'e' || f[i] == 'E')) {
    ++i;
    if (i < f.size() && (f[i] == '+' || f[i] == '-')) ++i;
    size_t exp_digits = 0;
    while (i < f.size() && is_digit(f[i])) ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  return i == f.size();
}

// The value of eight ASCII digits, the first in the lowest byte: pairs, then fours, then all
// eight, each step one multiplication.
uint32_t eight_digits(uint64_t word) {
  word = (word & 0x0F0F0F0F0F0F0F0FULL) * 2561 >> 8;
  word = (word & 0x00FF00FF00FF00FFULL) * 6553601 >> 16;
  return static_cast<uint32_t>((word & 0x0000FFFF0000FFFFULL) * 42949672960001ULL >> 32);
}

// The `n` <= 8 bytes at `p` as one word, the first in the lowest byte, without reading past
// them: two overlapping loads, or single bytes for the shortest.
uint64_t load_word(const char* p, size_t n) {
  if (n >= 4) {
    uint32_t low, high;
    std::memcpy(&low, p, 4);
    std::memcpy(&high, p + n - 4, 4);
    return low | (static_cast<uint64_t>(high) << (8 * (n - 4)));
  }
  if (n == 0) return 0;
  const auto byte = [p](size_t i) { return static_cast<uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i); };
  return byte(0) | byte(n / 2) | byte(n - 1);
}

// Digits with at most one point, eight bytes or fewer, read as one word: the common short
// decimal of a data file without a branch per character. False when the word is not of
// that form (the caller then reads it character by character).
struct ShortDecimal {
  uint64_t mantissa = 0;
  size_t decimals = 0;
  bool has_point = false;
};

std::optional<ShortDecimal> short_word_decimal(std::string_view f, char mark = '.') {
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  const size_t n = f.size();
  if (n == 0 || n > 8) return std::nullopt;
  uint64_t word = load_word(f.data(), n);
  size_t digits = n;
  ShortDecimal result;
  const uint64_t x = word ^ (kOnes * static_cast<unsigned char>(mark));
  const uint64_t points = (x - kOnes) & ~x & 0x8080808080808080ULL;
  const size_t point = points ? static_cast<size_t>(__builtin_ctzll(points)) / 8 : n;
  if (point < n) {  // drop the point's byte
    const uint64_t low = point == 0 ? 0 : word & (~uint64_t{0} >> (64 - 8 * point));
    word = low | ((word >> 8) & (~uint64_t{0} << (8 * point)));
    digits = n - 1;
    result.decimals = digits - point;
    result.has_point = true;
  }
  if (digits == 0) return std::nullopt;
  const uint64_t used = digits == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * digits)) - 1;
  // Every used byte must be '0'..'9': adding 0x46 carries above 0x7F only from bytes above
  // '9', subtracting 0x30 borrows only from bytes below '0'.
  if ((((word + 0x4646464646464646ULL) | (word - 0x3030303030303030ULL)) & 0x8080808080808080ULL & used) != 0)
    return std::nullopt;
  // Right-align the digits, padding with '0' in front.
  if (digits < 8) word = (word << (8 * (8 - digits))) | (0x3030303030303030ULL >> (8 * digits));
  result.mantissa = eight_digits(word);
  return result;
}

// Clinger's fast path: plain decimals whose digits form an integer below 2^53, with at most
// 22 decimals. Both the integer and the power of ten are exact doubles, so one division
// rounds correctly.
bool parse_short_decimal(std::string_view f, double& out, char point) {
  static constexpr std::array<double, 23> powers{1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const char* p = f.data();
  const char* const end = p + f.size();
  const bool negative = p < end && *p == '-';
  if (p < end && (*p == '-' || *p == '+')) ++p;
  if (const auto word = short_word_decimal({p, static_cast<size_t>(end - p)}, point)) {
    const double value = static_cast<double>(word->mantissa) / powers[word->decimals];
    out = negative ? -value : value;
    return true;
  }
  uint64_t mantissa = 0;
  const char* const int_start = p;
  while (p < end && static_cast<unsigned>(*p - '0') < 10) mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
  const size_t int_digits = static_cast<size_t>(p - int_start);
  size_t decimals = 0;
  if (p < end && *p == point) {
    const char* const frac_start = ++p;
    while (p < end && static_cast<unsigned>(*p - '0') < 10) mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
    decimals = static_cast<size_t>(p - frac_start);
  }
  const size_t digits = int_digits + decimals;
  if (p != end || digits == 0 || digits > 19 || decimals > 22 || mantissa >= (uint64_t{1} << 53)) return false;
  const double value = static_cast<double>(mantissa) / powers[decimals];
  out = negative ? -value : value;
  return true;
}

}  // namespace

bool is_missing_marker(std::string_view f) {
  if (f.empty()) return true;
  // Every marker starts with one of these characters and is at most 8 long.
  switch (f[0]) {
    case '#': case '-': case '1': case '<': case 'N': case 'n': break;
    default: return false;
  }
  if (f.size() > 8) return false;
  // Numbers often start with '-' or '1'; only these markers do: 1.#IND, 1.#QNAN, -1.#IND,
  // -1.#QNAN, -NaN, -nan.
  if (f[0] == '1' && (f.size() < 3 || f[1] != '.' || f[2] != '#')) return false;
  if (f[0] == '-' && (f.size() < 4 || !((f[1] == '1' && f[2] == '.' && f[3] == '#') || f[1] == 'N' || f[1] == 'n')))
    return false;
  return std::find(missing_markers.begin(), missing_markers.end(), f) != missing_markers.end();
}

bool parse_int(std::string_view f, int64_t& out) {
  size_t i = 0;
  const bool negative = !f.empty() && f[0] == '-';
  if (!f.empty() && (f[0] == '-' || f[0] == '+')) ++i;
  const size_t digits = f.size() - i;
  if (digits == 0) return false;
  if (digits <= 8) {
    const auto word = short_word_decimal(f.substr(i));
    if (!word || word->has_point) return false;
    const auto v = static_cast<int64_t>(word->mantissa);
    out = negative ? -v : v;
    return true;
  }
  if (digits <= 18) {  // cannot overflow
    int64_t v = 0;
    for (; i < f.size(); ++i) {
      if (!is_digit(f[i])) return false;
      v = v * 10 + (f[i] - '0');
    }
    out = negative ? -v : v;
    return true;
  }
  if (f[0] == '+') f.remove_prefix(1);
  const auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), out);
  return ec == std::errc() && end == f.data() + f.size();
}

bool parse_double(std::string_view f, double& out, char point) {
  if (parse_short_decimal(f, out, point)) return true;
  if (!is_decimal_syntax(f, point)) return false;
  if (f[0] == '+') f.remove_prefix(1);
  std::string with_point;
  if (point != '.') {  // the standard parser reads only a point
    with_point.assign(f);
    std::replace(with_point.begin(), with_point.end(), point, '.');
    f = with_point;
  }
  const auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), out);
  if (ec == std::errc::result_out_of_range) {
    const bool negative = f[0] == '-';
    const auto e = f.find_first_of("eE");
    const bool tiny = e != std::string_view::npos && f.find('-', e) != std::string_view::npos;
    constexpr double inf = std::numeric_limits<double>::infinity();
    out = tiny ? (negative ? -0.0 : 0.0) : (negative ? -inf : inf);
    return true;
  }
  return ec == std::errc() && end == f.data() + f.size();
}

}  // namespace morvane::csv_cells
