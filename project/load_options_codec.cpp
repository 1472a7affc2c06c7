/*
 * Converts load options to a stored object and back. Enum choices are written as their names, and
 * decoding looks for the value whose name matches or reports the node through fail. Unset optional
 * choices are simply left out and read back as unset, while date_order is written unconditionally
 * and has to be present when reading.
 */
#include "project/load_options_codec.h"

#include <array>

#include "project/optional_fields.h"

namespace morvane {
namespace {

// Decoding recognises just the values listed in these two tables, while encoding names whatever
// value it is given. A value added to either enum has to be added here too, or files that use it
// will be refused.
constexpr std::array kThousands{Thousands::None, Thousands::Dot, Thousands::Comma, Thousands::Apostrophe,
                                Thousands::Space};
constexpr std::array kEncodings{TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE,
                                TextEncoding::Windows1252};

std::string one_character(char c) { return std::string(1, c); }

char character_of(const StoredNode& node, std::string_view allowed) {
  const std::string& text = node.text();
  // The length is tested first, so text[0] is looked up only for a text of exactly one character:
  // both "" and ";;" are refused.
  if (text.size() != 1 || allowed.find(text[0]) == std::string_view::npos) node.fail("one of \"" + std::string(allowed) + "\"");
  return text[0];
}

template <class T, size_t N, class Name>
T named(const StoredNode& node, const std::array<T, N>& values, Name name) {
  for (T value : values)
    if (name(value) == node.text()) return value;
  node.fail("a known name");
}

}  // namespace

StoredJson encode_load_options(const LoadOptions& options) {
  StoredJson out = StoredJson::object();
  write_optional(out, "delimiter", options.delimiter, one_character);
  write_optional(out, "decimal", options.decimal, one_character);
  write_optional(out, "thousands", options.thousands, [](Thousands t) { return std::string(thousands_name(t)); });
  write_optional(out, "encoding", options.encoding, [](TextEncoding e) { return std::string(encoding_name(e)); });
  out["date_order"] = std::string(date_order_name(options.date_order));
  // Zero is expressed by absence; decoding then leaves the field at its default.
  if (options.skip_lines > 0) out["skip_lines"] = static_cast<int64_t>(options.skip_lines);
  write_optional(out, "sheet", options.sheet);
  return out;
}

LoadOptions decode_load_options(const StoredNode& node) {
  LoadOptions options;
  options.delimiter = read_optional(node, "delimiter", [](const StoredNode& n) { return character_of(n, "\t,;|"); });
  options.decimal = read_optional(node, "decimal", [](const StoredNode& n) { return character_of(n, ".,"); });
  options.thousands = read_optional(node, "thousands", [](const StoredNode& n) { return named(n, kThousands, thousands_name); });
  options.encoding = read_optional(node, "encoding", [](const StoredNode& n) { return named(n, kEncodings, encoding_name); });
  const StoredNode order = node.at("date_order");
  const auto date_order = date_order_from_name(order.text());
  if (!date_order) order.fail("auto, dmy, mdy or ymd");
  options.date_order = *date_order;
  if (const auto skip = node.find("skip_lines")) {
    // The range is checked before the cast to size_t, which would turn -1 into a huge count. 0 and
    // 1000000 are both accepted.
    if (skip->integer() < 0 || skip->integer() > 1'000'000) skip->fail("a count of lines");
    options.skip_lines = static_cast<size_t>(skip->integer());
  }
  options.sheet = read_optional(node, "sheet", stored_text);
  return options;
}

}  // namespace morvane
