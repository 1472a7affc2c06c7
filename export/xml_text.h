#pragma once
// Text as XML character data: markup characters escaped, and whatever XML 1.0 cannot carry
// (control characters, malformed UTF-8) replaced, so a data file's odd bytes never make a part
// unreadable.

#include <string>
#include <string_view>

namespace morvane::docx {

// Appends `text` to `out`, escaping &, <, > and " and replacing control characters other than
// tab, line feed and carriage return, and every byte that is not part of well-formed UTF-8,
// by U+FFFD.
void append_xml_text(std::string& out, std::string_view text);

std::string xml_text(std::string_view text);

}  // namespace morvane::docx
