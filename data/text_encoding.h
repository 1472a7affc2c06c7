#pragma once
// The encodings a data text may come in, and their conversion to UTF-8. Excel saves "CSV" as
// Windows-1252 on Windows and "Unicode text" as UTF-16 with a byte-order mark.

#include <optional>
#include <string>
#include <string_view>

namespace morvane {

enum class TextEncoding { Utf8, Utf16LE, Utf16BE, Windows1252 };

// "UTF-8", "UTF-16LE", "UTF-16BE", "Windows-1252".
std::string_view encoding_name(TextEncoding encoding);

// The encoding a user names: utf-8, utf-16 (little-endian unless a byte-order mark says
// otherwise), utf-16le, utf-16be, windows-1252 (also cp1252, latin-1 and iso-8859-1, which
// Windows-1252 extends), in any case, "-" and "_" alike; nothing else.
std::optional<TextEncoding> encoding_from_name(std::string_view name);

// The encoding a byte-order mark at the start of `bytes` announces, and its length.
struct ByteOrderMark {
  TextEncoding encoding;
  size_t length;
};
std::optional<ByteOrderMark> find_byte_order_mark(std::string_view bytes);

// `bytes` (without a byte-order mark) as UTF-8. Throws ReadError naming `what`, the line and
// the byte when the bytes are not text in that encoding: an unpaired surrogate or a cut-off
// unit in UTF-16, a NUL or one of the five bytes Windows-1252 leaves undefined. UTF-8 is
// checked, not copied differently.
std::string to_utf8(std::string_view bytes, TextEncoding encoding, const std::string& what);

}  // namespace morvane
