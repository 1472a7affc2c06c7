#include "cli/figure_files.h"

#include <atomic>
#include <filesystem>
#include <thread>

#include "cli/command.h"
#include "plots/render/render.h"

namespace morvane::cli {

std::vector<std::string> write_png_figures(const std::string& dir,
                                           const std::vector<std::pair<std::string, const Figure*>>& figures) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) throw CliError("Figures", "cannot create the folder " + dir + ": " + ec.message());
  render::ensure_gui_application();
  std::atomic<size_t> next{0};
  std::vector<std::string> failures(figures.size());  // each slot written by one thread only
  auto loop = [&] {
    for (size_t i = next++; i < figures.size(); i = next++) {
      const std::string file = figures[i].first + ".png";
      try {
        render::render_to_file(*figures[i].second, (std::filesystem::path(dir) / file).string());
      } catch (const std::exception& e) {
        failures[i] = file + ": " + e.what();
      }
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < std::max(1u, std::thread::hardware_concurrency()); ++t) pool.emplace_back(loop);
  loop();
  for (auto& t : pool) t.join();
  std::erase(failures, std::string());
  return failures;
}

}  // namespace morvane::cli
