#pragma once
// Plain text of an RTF document: control words, groups and formatting removed.
//
// Paragraph and line breaks become line breaks, \tab and table cells become tabs (a table
// row becomes one line), \'hh escapes are read as Windows-1252, \uN escapes as Unicode
// (skipping the \ucN fallback characters), and destinations that hold no document text
// (font, colour and style tables, document info, pictures, and every \* destination) are
// left out. Malformed input never fails: unbalanced braces and a truncated stream simply
// end the text.

#include <string>
#include <string_view>

namespace morvane {

std::string rtf_to_text(std::string_view rtf);

}  // namespace morvane
