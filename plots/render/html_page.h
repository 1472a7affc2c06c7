#pragma once
// The stand-alone interactive page of a figure: plotly.js and the figure description inlined,
// so it opens offline in any browser.

#include <filesystem>
#include <string>
#include <vector>

#include "plots/render/render.h"

namespace morvane::render {

// The page's text, with `plotly_js` (the library's source) inlined.
std::string html_page(const Figure& figure, const std::string& plotly_js);

// The places where plotly.min.js may be, in the order they are tried: the program's own folder,
// then the data folder beside it (../share/morvane/ from the program), where the install and the
// build tree put it. An empty `program_dir` gives no place.
std::vector<std::filesystem::path> plotly_js_places(const std::filesystem::path& program_dir);

// The first of `places` that is a file; throws std::runtime_error naming every place looked.
std::string first_plotly_js(const std::vector<std::filesystem::path>& places);

// The plotly.js the page inlines, looked up from the running program's folder (as above).
std::string plotly_js_path();

// Writes the page; throws std::runtime_error when plotly.js is not found or the file cannot
// be written.
void write_html_page(const Figure& figure, const std::string& path);

}  // namespace morvane::render
