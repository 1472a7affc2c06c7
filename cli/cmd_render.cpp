// morvane-cli render FIGURE.json OUT [--scale S]: writes a figure description as PNG, JPEG,
// WEBP, SVG, PDF or the interactive HTML page, by the extension of OUT.

#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "app/bounded_json.h"
#include "cli/command.h"
#include "plots/render/render.h"

namespace morvane::cli {

namespace {

double parse_scale(const std::string& text) {
  std::size_t used = 0;
  double scale = 0;
  try {
    scale = std::stod(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != text.size() || !(scale > 0) || scale > 20)
    throw UsageError("Render", "--scale must be a number above 0 and at most 20, not '" + text + "'");
  return scale;
}

render::Figure read_figure(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw CliError("Render", "cannot open figure description '" + path + "'");
  const std::string text(std::istreambuf_iterator<char>(in), {});
  render::Figure figure;
  try {
    figure = read_json(text);
  } catch (const JsonReadError& e) {
    throw CliError("Render", "'" + path + "' is not valid JSON: " + e.what());
  }
  if (!figure.is_object()) throw CliError("Render", "'" + path + "' holds no figure description (a JSON object with data and layout)");
  return figure;
}

}  // namespace

int run_render(const Args& args) {
  const std::vector<std::string> files = positionals(args);
  if (files.size() != 2) throw UsageError("Render", "usage: morvane-cli render FIGURE.json OUT [--scale S]");
  const double scale = parse_scale(option(args, "--scale", "1"));
  const render::Figure figure = read_figure(files[0]);
  render::ensure_gui_application();
  try {
    render::render_to_file(figure, files[1], scale);
  } catch (const std::exception& e) {
    throw CliError("Render", e.what());
  }
  const QSizeF size = render::figure_size(figure);
  nlohmann::ordered_json out{{"written", files[1]}, {"width", size.width()}, {"height", size.height()}, {"scale", scale}};
  std::cout << out.dump() << '\n';
  return 0;
}

}  // namespace morvane::cli
