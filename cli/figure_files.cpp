#include "cli/figure_files.h"

#include <atomic>
#include <filesystem>
#include <thread>

#include "cli/command.h"
#include "plots/render/render.h"

namespace morvane::cli {

void write_png_figures(const std::string& dir, const std::vector<std::pair<std::string, const Figure*>>& figures) {
  write_png_figures(dir, figures.size(), [&](size_t i) { return std::pair(figures[i].first, *figures[i].second); });
}

void write_png_figures(const std::string& dir, size_t count, const FigureMaker& figure_at) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) throw CliError("Figures", "cannot create the folder " + dir + ": " + ec.message());
  render::ensure_gui_application();
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  std::string failure;
  auto loop = [&] {
    for (size_t i = next++; i < count; i = next++) {
      try {
        const auto [stem, figure] = figure_at(i);
        render::render_to_file(figure, (std::filesystem::path(dir) / (stem + ".png")).string());
      } catch (const std::exception& e) {
        if (!failed.exchange(true)) failure = e.what();
      }
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < std::max(1u, std::thread::hardware_concurrency()); ++t) pool.emplace_back(loop);
  loop();
  for (auto& t : pool) t.join();
  if (failed) throw CliError("Figures", failure);
}

}  // namespace morvane::cli
