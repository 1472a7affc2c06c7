#include "data/number_format.h"

#include <array>

#include "data/csv_cells.h"

namespace morvane {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Bytes of a thousands separator of `kind` at cell[i], or 0.
size_t separator_at(std::string_view cell, size_t i, Thousands kind) {
  const std::string_view rest = cell.substr(i);
  switch (kind) {
    case Thousands::None: return 0;
    case Thousands::Dot: return rest[0] == '.' ? 1 : 0;
    case Thousands::Comma: return rest[0] == ',' ? 1 : 0;
    case Thousands::Apostrophe:
      if (rest[0] == '\'') return 1;
      return rest.substr(0, 3) == "\xE2\x80\x99" ? 3 : 0;  // ’
    case Thousands::Space:
      if (rest[0] == ' ') return 1;
      if (rest.substr(0, 2) == "\xC2\xA0") return 2;  // no-break space
      if (rest.substr(0, 3) == "\xE2\x80\x89" || rest.substr(0, 3) == "\xE2\x80\xAF") return 3;  // thin, narrow
      return 0;
  }
  return 0;
}

bool is_mark(char c) { return c == '.' || c == ','; }

// A cell that could be a number in some convention: a digit first (after a sign) and last,
// and nothing between but digits, marks, separators and an exponent.
bool looks_numeric(std::string_view cell) {
  if (!cell.empty() && (cell[0] == '-' || cell[0] == '+')) cell.remove_prefix(1);
  if (cell.empty() || !is_digit(cell.front()) || !is_digit(cell.back())) return false;
  for (char c : cell) {
    const bool allowed = is_digit(c) || is_mark(c) || c == '\'' || c == ' ' || c == 'e' || c == 'E' || c == '-' ||
                         c == '+' || static_cast<unsigned char>(c) >= 0x80;
    if (!allowed) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string_view> to_plain_number(std::string_view cell, const NumberFormat& format,
                                                char (&room)[kPlainNumberRoom]) {
  if (format.is_plain()) return cell;
  const size_t n = cell.size();
  if (n > kPlainNumberRoom) {
    if (cell.find_first_of(".,") != std::string_view::npos) return std::nullopt;
    return cell;
  }
  // Most cells are digits with at most a decimal mark: copied with the mark swapped, in one
  // pass without branches on the separators.
  bool simple = true;
  size_t marks = 0;
  for (size_t k = 0; k < n; ++k) {
    const char c = cell[k];
    simple &= is_digit(c) | (c == format.decimal);
    marks += c == format.decimal;
    room[k] = c == format.decimal ? '.' : c;
  }
  if (simple && marks <= 1) return std::string_view(room, n);
  size_t out = 0, i = 0;
  if (i < n && (cell[i] == '+' || cell[i] == '-')) room[out++] = cell[i++];
  // The whole part: groups of three digits after the first group of one to three.
  size_t group = 0;
  bool grouped = false;
  while (i < n) {
    if (is_digit(cell[i])) {
      room[out++] = cell[i++];
      ++group;
      continue;
    }
    const size_t separator = separator_at(cell, i, format.thousands);
    if (separator == 0) break;
    if (group == 0 || group > 3 || (grouped && group != 3)) return std::nullopt;
    if (i + separator >= n || !is_digit(cell[i + separator])) return std::nullopt;
    grouped = true;
    group = 0;
    i += separator;
  }
  if (grouped && group != 3) return std::nullopt;
  if (i < n && cell[i] == format.decimal) {
    room[out++] = '.';
    ++i;
  }
  // The fraction and an exponent, or whatever else the cell holds for the parser to refuse;
  // a further mark means the cell is not a number of this format.
  for (; i < n; ++i) {
    if (is_mark(cell[i])) return std::nullopt;
    room[out++] = cell[i];
  }
  return std::string_view(room, out);
}

NumberFormat detect_number_format(const std::vector<std::string_view>& cells, char delimiter,
                                  std::optional<char> decimal) {
  // In order of preference on a tie. A decimal-comma file gains nothing by refusing "."
  // thousands, so that reading comes before the one without them.
  static constexpr std::array<NumberFormat, 8> candidates{{
      {'.', Thousands::None},
      {',', Thousands::Dot},
      {',', Thousands::None},
      {',', Thousands::Space},
      {',', Thousands::Apostrophe},
      {'.', Thousands::Apostrophe},
      {'.', Thousands::Space},
      {'.', Thousands::Comma},
  }};
  std::array<size_t, candidates.size()> read{};
  char room[kPlainNumberRoom];
  for (std::string_view cell : cells) {
    cell = csv_cells::trim_spaces(cell);
    if (!looks_numeric(cell)) continue;
    for (size_t k = 0; k < candidates.size(); ++k) {
      const auto plain = to_plain_number(cell, candidates[k], room);
      double value;
      if (plain && csv_cells::parse_double(*plain, value)) ++read[k];
    }
  }
  std::optional<size_t> best;
  for (size_t k = 0; k < candidates.size(); ++k) {
    const bool uses_comma = candidates[k].decimal == ',' || candidates[k].thousands == Thousands::Comma;
    if ((delimiter == ',' && uses_comma && k > 0) || (decimal && candidates[k].decimal != *decimal)) continue;
    if (!best || read[k] > read[*best]) best = k;
  }
  return best ? candidates[*best] : NumberFormat{*decimal, Thousands::None};
}

std::string_view decimal_name(char decimal) { return decimal == ',' ? "comma" : "point"; }

std::string_view thousands_name(Thousands thousands) {
  switch (thousands) {
    case Thousands::None: return "none";
    case Thousands::Dot: return "point";
    case Thousands::Comma: return "comma";
    case Thousands::Apostrophe: return "apostrophe";
    case Thousands::Space: return "space";
  }
  return "none";
}

}  // namespace morvane
