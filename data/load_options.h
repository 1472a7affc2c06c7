#pragma once
// The choices a user can make about how a file is read. Each one left empty is detected
// from the file.

#include <cstddef>
#include <optional>
#include <string>

#include "data/date_order.h"
#include "data/number_format.h"
#include "data/text_encoding.h"

namespace morvane {

struct LoadOptions {
  std::optional<char> delimiter;  // one of tab , ; |
  std::optional<char> decimal;    // '.' or ','
  std::optional<Thousands> thousands;
  std::optional<TextEncoding> encoding;
  DateOrder date_order = DateOrder::Automatic;
  // Lines above a delimited text's header (a title, a note), left out.
  size_t skip_lines = 0;
  // A workbook's sheet: its name, or its position counted from 1.
  std::optional<std::string> sheet;

  bool operator==(const LoadOptions&) const = default;
};

}  // namespace morvane
