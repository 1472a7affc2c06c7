#pragma once
// The stand-alone interactive page of a figure: plotly.js and the figure description inlined,
// so it opens offline in any browser.

#include <string>

#include "plots/render/render.h"

namespace morvane::render {

// The page's text, with `plotly_js` (the library's source) inlined.
std::string html_page(const Figure& figure, const std::string& plotly_js);

// Path of the installed plotly.js the page inlines.
std::string plotly_js_path();

// Writes the page; throws std::runtime_error when plotly.js is not installed or the file cannot
// be written.
void write_html_page(const Figure& figure, const std::string& path);

}  // namespace morvane::render
