// morvane-cli quick FILE [--width W] [--window-width W] [--figures DIR]: what the desktop program's
// quick-statistics worker computes, as JSON. Variables are described first, as the
// descriptives worker does before the quick statistics can start.

#include <fmt/format.h>

#include <iostream>

#include "app/gui_settings.h"
#include "cli/analysis_json.h"
#include "cli/commands.h"
#include "cli/figure_files.h"
#include "cli/load_options.h"
#include "cli/load_table.h"
#include "cli/quick_project.h"
#include "cli/window_geometry.h"
#include "cli/worker_runs.h"
#include "cli/report_files.h"

namespace morvane::cli {

int run_quick(const Args& args) {
  const auto files = positionals(args);
  if (files.size() != 1) throw UsageError("morvane-cli quick FILE [--width W] [--figures DIR]");
  // Refused before the work.
  if (const auto page = option(args, "--report"); !page.empty()) results_page_is_pdf(page);
  const PageSetup page_setup = report_page_setup(args);
  const auto variables = describe_with_progress(load_table(files[0], load_options(args)), window_figure_height(args));
  const auto quick = quick_statistics_with_progress(variables.variables, quick_width(args));

  nlohmann::ordered_json out;
  out["analyses"] = nlohmann::ordered_json::array();
  for (const auto& a : quick.analyses) out["analyses"].push_back(analysis_json(*a));
  out["failed"] = quick.failed;
  if (const auto dir = option(args, "--figures"); !dir.empty()) {
    std::vector<std::pair<std::string, const Figure*>> figures;
    for (size_t k = 0; k < quick.analyses.size(); ++k) {
      const auto& a = *quick.analyses[k];
      figures.emplace_back(fmt::format("{:03d}_{}_{}", k + 1, a.v1->name, std::get<StatvarPtr>(*a.v2)->name), &*a.figure);
    }
    for (const auto& failure : write_png_figures(dir, figures)) out["failed"].push_back("Figure " + failure);
  }
  // --project OUT.tavrel: the project the desktop program would save at this point.
  if (const auto path = option(args, "--project"); !path.empty()) save_quick_project(path, variables, quick);
  // --export DIR writes the results documents there.
  if (const auto dir = option(args, "--export"); !dir.empty()) out["export"] = export_results_reports(quick.analyses, dir, page_setup);
  // --report FILE.html or FILE.pdf writes them as one page.
  if (const auto page = option(args, "--report"); !page.empty()) out["report"] = export_results_page(quick.analyses, page, page_setup);
  std::cout << out.dump() << '\n';
  return 0;
}

}  // namespace morvane::cli
