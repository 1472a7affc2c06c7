/*
 * Renders a batch of figures to PNG files on several threads and returns one message for each that
 * failed. The overload for finished figures wraps them in a function and passes it to the other,
 * which calls it from all its threads, so a figure maker must allow concurrent calls. Threads draw
 * indexes from a shared counter until none are left.
 */
#include "cli/figure_files.h"

#include <atomic>
#include <filesystem>
#include <thread>

#include "cli/command.h"
#include "plots/render/render.h"

namespace morvane::cli {

std::vector<std::string> write_png_figures(const std::string& dir,
                                           const std::vector<std::pair<std::string, const Figure*>>& figures) {
  return write_png_figures(dir, figures.size(),
                           [&](size_t i) { return std::pair(figures[i].first, *figures[i].second); });
}

std::vector<std::string> write_png_figures(const std::string& dir, size_t count, const FigureMaker& figure_at) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) throw CliError("Figures", "cannot create the folder " + dir + ": " + ec.message());
  render::ensure_gui_application();
  std::atomic<size_t> next{0};
  std::vector<std::string> failures(count);  // each slot written by one thread only
  auto loop = [&] {
    for (size_t i = next++; i < count; i = next++) {
      std::string file = "figure " + std::to_string(i + 1);  // until the figure names itself
      // An exception that left a pool thread would end the program, so it becomes this figure's
      // message and the loop goes on.
      try {
        const auto [stem, figure] = figure_at(i);
        file = stem + ".png";
        render::render_to_file(figure, (std::filesystem::path(dir) / file).string());
      } catch (const std::exception& e) {
        failures[i] = file + ": " + e.what();
      }
    }
  };
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread works too; hardware_concurrency may return 0.
  for (unsigned t = 1; t < std::max(1u, std::thread::hardware_concurrency()); ++t) pool.emplace_back(loop);
  loop();
  for (auto& t : pool) t.join();
  // Empty slots are successes; the messages left keep the order of the figures.
  std::erase(failures, std::string());
  return failures;
}

}  // namespace morvane::cli
