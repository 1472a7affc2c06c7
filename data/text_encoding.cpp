/*
 * Turns the bytes of a text into UTF-8 from one of four encodings, and maps encodings to and from
 * their names and byte order marks. to_utf8 picks the decoder; the UTF-16 and Windows-1252
 * decoders build the result one character at a time through append_utf8, while UTF-8 input is
 * checked and copied unchanged. Both decoders give up at the first byte or unit they cannot map,
 * through not_text, so a caller gets the whole text or a ReadError. Nothing here removes a byte
 * order mark: find_byte_order_mark reports its length, and the caller has to skip it before
 * converting.
 */
#include "data/text_encoding.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "data/loader_error.h"
#include "data/text_source.h"

namespace morvane {
namespace {

// Windows-1252's bytes 0x80 to 0x9F; 0 where the code page defines no character. The other
// bytes are the Latin-1 code points of the same number.
constexpr std::array<uint16_t, 32> kWindows1252High{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

[[noreturn]] void not_text(std::string_view bytes, size_t offset, const std::string& what, TextEncoding encoding,
                           const std::string& why) {
  const size_t line = 1 + static_cast<size_t>(std::count(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(offset), '\n'));
  throw ReadError(what + " is not " + std::string(encoding_name(encoding)) + " text: " + why + " at offset " +
                  std::to_string(offset) + " (line " + std::to_string(line) + ").");
}

std::string from_windows_1252(std::string_view bytes, const std::string& what) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == 0) not_text(bytes, i, what, TextEncoding::Windows1252, "a NUL byte");
    if (byte < 0x80) {
      out.push_back(static_cast<char>(byte));
      continue;
    }
    // 0x80 looks up entry 0 and gives 0x20AC, while 0xE9 stays 0xE9. NUL was refused above, so a 0
    // here can only mean an undefined byte such as 0x81.
    const uint32_t cp = byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte;
    if (cp == 0) {
      static constexpr char hex[] = "0123456789ABCDEF";
      not_text(bytes, i, what, TextEncoding::Windows1252,
               std::string("the byte 0x") + hex[byte >> 4] + hex[byte & 15] + ", which no character has,");
    }
    append_utf8(out, cp);
  }
  return out;
}

std::string from_utf16(std::string_view bytes, bool big_endian, const std::string& what) {
  const TextEncoding encoding = big_endian ? TextEncoding::Utf16BE : TextEncoding::Utf16LE;
  const auto unit_at = [&](size_t i) -> uint32_t {
    const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    return big_endian ? (a << 8 | b) : (b << 8 | a);
  };
  // Must come before the loop, since unit_at reads two bytes without a bounds check.
  if (bytes.size() % 2) not_text(bytes, bytes.size() - 1, what, encoding, "half a character at the end");
  std::string out;
  out.reserve(bytes.size() / 2 + bytes.size() / 8);
  for (size_t i = 0; i < bytes.size(); i += 2) {
    uint32_t cp = unit_at(i);
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      // A high surrogate in the last unit gets 0 as its partner, which fails the range test below
      // instead of reading past the end.
      const uint32_t low = i + 3 < bytes.size() ? unit_at(i + 2) : 0;
      if (low < 0xDC00 || low > 0xDFFF) not_text(bytes, i, what, encoding, "an unpaired surrogate");
      // Each half carries ten bits: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      // The extra step of 2 then keeps the low half from being read again as unpaired.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      not_text(bytes, i, what, encoding, "an unpaired surrogate");
    } else if (cp == 0) {
      not_text(bytes, i, what, encoding, "a NUL character");
    }
    append_utf8(out, cp);
  }
  return out;
}

}  // namespace

std::string_view encoding_name(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf8: return "UTF-8";
    case TextEncoding::Utf16LE: return "UTF-16LE";
    case TextEncoding::Utf16BE: return "UTF-16BE";
    case TextEncoding::Windows1252: return "Windows-1252";
  }
  return "UTF-8";
}

// Case, hyphens and underscores are ignored, so "UTF-8" and "utf_8" match, but a space is kept and
// prevents a match. Plain "utf16" means little-endian, and the Latin-1 names select Windows-1252,
// which differs from it only in 0x80 to 0x9F.
std::optional<TextEncoding> encoding_from_name(std::string_view name) {
  std::string key;
  for (char c : name)
    if (c != '-' && c != '_') key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  if (key == "utf8") return TextEncoding::Utf8;
  if (key == "utf16le" || key == "utf16") return TextEncoding::Utf16LE;
  if (key == "utf16be") return TextEncoding::Utf16BE;
  if (key == "windows1252" || key == "cp1252" || key == "latin1" || key == "iso88591") return TextEncoding::Windows1252;
  return std::nullopt;
}

std::optional<ByteOrderMark> find_byte_order_mark(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return ByteOrderMark{TextEncoding::Utf8, 3};
  if (bytes.substr(0, 2) == "\xFF\xFE") return ByteOrderMark{TextEncoding::Utf16LE, 2};
  if (bytes.substr(0, 2) == "\xFE\xFF") return ByteOrderMark{TextEncoding::Utf16BE, 2};
  return std::nullopt;
}

std::string to_utf8(std::string_view bytes, TextEncoding encoding, const std::string& what) {
  switch (encoding) {
    case TextEncoding::Utf16LE: return from_utf16(bytes, false, what);
    case TextEncoding::Utf16BE: return from_utf16(bytes, true, what);
    case TextEncoding::Windows1252: return from_windows_1252(bytes, what);
    case TextEncoding::Utf8: break;
  }
  require_text(bytes, what);
  return std::string(bytes);
}

}  // namespace morvane
