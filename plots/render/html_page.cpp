/*
 * Writes a figure as one HTML page that carries the plotly.js source inline, so the page needs no
 * second file to draw. write_html_page finds the library next to the running program or in its
 * share folder, reads it whole, and hands its text to html_page, which joins it with the figure as
 * JSON. Both texts go through an escaping step first, since each ends up inside a script element.
 * A library that can't be found or read, or an output that can't be opened, ends in a
 * std::runtime_error.
 */
#include "plots/render/html_page.h"

#include <QCoreApplication>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace morvane::render {

namespace {

namespace fs = std::filesystem;

// Text inside a <script> element must not close it: "</" becomes "<\/", which JavaScript reads
// the same inside strings; the JSON dump escapes nothing else that matters here.
std::string script_safe(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == '<' && i + 1 < text.size() && text[i + 1] == '/') out += '\\';
  }
  return out;
}

// The library's own source only needs its closing-tag look-alikes broken up.
std::string library_safe(std::string text) {
  // The search resumes at at + 2, the slash after the inserted backslash, so a match already
  // broken up is not visited again.
  for (std::size_t at = text.find("</script"); at != std::string::npos; at = text.find("</script", at + 2))
    text.insert(at + 1, "\\");
  return text;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read plotly.js at '" + path + "'");
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// The running program's folder, or empty when the system does not tell.
fs::path program_dir() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (!error) return program.parent_path();
  // applicationDirPath() needs an application object, so it is asked only when one exists.
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath().toStdString();
  return {};
}

}  // namespace

// Order is priority: first_plotly_js takes the first hit. For a program in /opt/m/bin the places
// are /opt/m/bin/plotly.min.js, then /opt/m/share/morvane/plotly.min.js.
std::vector<fs::path> plotly_js_places(const fs::path& program_dir) {
  constexpr const char* kFile = "plotly.min.js";
  std::vector<fs::path> places;
  if (!program_dir.empty()) {
    places.push_back(program_dir / kFile);
    places.push_back((program_dir / ".." / "share" / "morvane" / kFile).lexically_normal());
  }
  return places;
}

std::string first_plotly_js(const std::vector<fs::path>& places) {
  std::string looked;
  for (const fs::path& place : places) {
    std::error_code error;
    // With the error code, a place that can't be examined counts as a miss and the search goes on
    // instead of throwing.
    if (fs::is_regular_file(place, error)) return place.string();
    looked += (looked.empty() ? "'" : ", '") + place.string() + "'";
  }
  throw std::runtime_error("plotly.js (plotly.min.js) was not found; looked in " + looked +
                           ". Reinstall the program, or run scripts/setup.sh in its source tree and build again.");
}

std::string plotly_js_path() { return first_plotly_js(plotly_js_places(program_dir())); }

std::string html_page(const Figure& figure, const std::string& plotly_js) {
  Figure description = Figure::object();
  // contains() must come first: operator[] on a const JSON object requires the key to exist. A
  // missing or mistyped part becomes an empty one.
  description["data"] = figure.contains("data") && figure["data"].is_array() ? figure["data"] : Figure::array();
  description["layout"] = figure.contains("layout") && figure["layout"].is_object() ? figure["layout"] : Figure::object();
  // The replace handler puts U+FFFD for invalid UTF-8, where the default would throw.
  const std::string json = script_safe(description.dump(-1, ' ', false, Figure::error_handler_t::replace));
  std::string page;
  page.reserve(plotly_js.size() + json.size() + 1024);
  page += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Figure</title>\n";
  // The library and the div must precede the last script, which calls Plotly and looks up "figure"
  // as soon as it is parsed.
  page += "<script type=\"text/javascript\">" + library_safe(plotly_js) + "</script>\n";
  page += "</head>\n<body style=\"margin:0\">\n<div id=\"figure\"></div>\n";
  page += "<script type=\"text/javascript\">\nconst figure = " + json + ";\n";
  page += "Plotly.newPlot(\"figure\", figure.data, figure.layout, {responsive: true});\n</script>\n";
  page += "</body>\n</html>\n";
  return page;
}

void write_html_page(const Figure& figure, const std::string& path) {
  // Built before the output is opened, because opening truncates: a missing library leaves an
  // existing file at the path as it was.
  const std::string page = html_page(figure, read_file(plotly_js_path()));
  std::ofstream out(path, std::ios::binary);
  if (!out) throw std::runtime_error("cannot write '" + path + "'");
  out << page;
  if (!out) throw std::runtime_error("cannot write '" + path + "'");
}

}  // namespace morvane::render
