// morvane-cli render FIGURE.json OUT [--scale S]: writes a figure description as PNG, JPEG,
// WEBP, SVG, PDF or the interactive HTML page, by the extension of OUT.

#include <filesystem>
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

// A figure is drawn on a screen or page of at most some millions of pixels, and the builders
// summarise large data; a description with more numbers than that is refused before it is
// built (ten million points took 905 MB).
constexpr std::size_t kMaxFigureValues = 4'000'000;
constexpr std::uintmax_t kMaxFigureBytes = std::uintmax_t{128} << 20;

render::Figure read_figure(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw CliError("Render", "cannot open figure description '" + path + "'");
  std::error_code ec;
  if (std::filesystem::file_size(path, ec) > kMaxFigureBytes && !ec)
    throw CliError("Render", "'" + path + "' is larger than the " + std::to_string(kMaxFigureBytes >> 20) +
                                 " MB a figure description may have");
  const std::string text(std::istreambuf_iterator<char>(in), {});
  render::Figure figure;
  try {
    figure = read_json(text, kJsonMaxDepth, kMaxFigureValues);
  } catch (const JsonLimitError& e) {
    throw CliError("Render", "'" + path + "' cannot be drawn: " + e.what());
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
