// morvane-cli gallery DIR: renders every figure builder on built-in sample data to PNG files
// named after the builder and the case, so people can look at the figures.

#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "cli/command.h"
#include "plots/gallery.h"
#include "plots/render/render.h"

namespace morvane::cli {

namespace {

std::filesystem::path output_folder(const Args& args) {
  const auto folders = positionals(args);
  if (folders.size() != 1) throw UsageError("Gallery", "usage: morvane-cli gallery DIR");
  const std::filesystem::path folder(folders.front());
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw CliError("Gallery", "Cannot create the folder " + folder.string() + ": " + error.message());
  return folder;
}

}  // namespace

// Writes {"figures": [{"file", "builder", "case", "fig_type"}], "failed": [{"file", "error"}]};
// a figure that fails is listed and the others are still drawn.
int run_gallery(const Args& args) {
  const std::filesystem::path folder = output_folder(args);
  render::ensure_gui_application();
  nlohmann::ordered_json figures = nlohmann::ordered_json::array(), failed = nlohmann::ordered_json::array();
  for (const GalleryEntry& entry : gallery_entries()) {
    const std::string path = (folder / entry.file_name()).string();
    try {
      const TypedFigure figure = entry.build();
      render::render_to_file(figure.figure, path);
      figures.push_back(
          {{"file", path}, {"builder", entry.builder}, {"case", entry.case_name}, {"fig_type", figure.fig_type}});
    } catch (const std::exception& e) {
      failed.push_back({{"file", path}, {"error", e.what()}});
    }
  }
  std::cout << nlohmann::ordered_json{{"figures", figures}, {"failed", failed}}.dump(1) << '\n';
  return failed.empty() ? 0 : 1;
}

}  // namespace morvane::cli
