#pragma once
// Pieces of HTML for reports and the clipboard: escaped text, paragraphs keeping their line
// breaks, tables set as APA sets them (what Word and LibreOffice paste as a table), figures.
// Styles are inline, so a pasted piece keeps its look without a style sheet.

#include <string>
#include <string_view>

#include "analysis/shown_table.h"

namespace morvane::html {

// `text` with &, <, > and " as entities.
std::string escaped(std::string_view text);

// <p> with the text's line breaks as <br>.
std::string paragraph(std::string_view text);

// <h{level}> of the text.
std::string heading(std::string_view text, int level);

// <table> with a rule above and below the header row and below the last row; statistic
// symbols of the header in italics.
std::string table(const ShownTable& table);

// <img> of `source` (a URL or a data: URL) at `width_px` × `height_px`, with `description` as
// its alternative text.
std::string image(std::string_view source, int width_px, int height_px, std::string_view description);

// A data: URL of PNG bytes.
std::string png_data_url(std::string_view png);

}  // namespace morvane::html
