#pragma once
// How a file writes its numbers: the decimal mark and the thousands separator. Excel writes
// "1.234,5" in most of Europe, "1'234.50" in Switzerland and "1 234,5" in France; the reader
// turns such cells into the plain form "1234.5" before it parses them.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace morvane {

enum class Thousands : unsigned char {
  None,
  Dot,         // 1.234,5
  Comma,       // 1,234.5
  Apostrophe,  // 1'234.5 (or the typographic ’)
  Space,       // 1 234,5: a blank, a no-break space, a thin space or a narrow no-break space
};

struct NumberFormat {
  char decimal = '.';  // '.' or ','
  Thousands thousands = Thousands::None;

  // The plain convention: every cell goes to the number parser as it is.
  bool is_plain() const { return decimal == '.' && thousands == Thousands::None; }
  bool operator==(const NumberFormat&) const = default;
};

// Room for the plain form of a cell; longer cells are never numbers in another convention.
inline constexpr size_t kPlainNumberRoom = 64;

// The cell rewritten in the plain form, written into `room`: decimal mark as ".", thousands
// separators dropped. A cell without the format's marks comes back unchanged. Nothing when
// the cell's marks break the format: a thousands separator not between groups of three
// digits, or the other mark where only this format's marks may stand (a "." in a
// decimal-comma file that does not group thousands with it).
std::optional<std::string_view> to_plain_number(std::string_view cell, const NumberFormat& format,
                                                char (&room)[kPlainNumberRoom]);

// The format that reads the most numeric-looking cells of a file's first rows as numbers;
// the plain one on a tie. `delimiter` is the file's: with a comma delimiter the comma is
// never a mark. With `decimal` given, only formats with that decimal mark compete.
NumberFormat detect_number_format(const std::vector<std::string_view>& cells, char delimiter,
                                  std::optional<char> decimal = std::nullopt);

// "." or "," and their names for the user: "point", "comma"; "none", "point", "comma",
// "apostrophe", "space" for the thousands separator.
std::string_view decimal_name(char decimal);
std::string_view thousands_name(Thousands thousands);

}  // namespace morvane
