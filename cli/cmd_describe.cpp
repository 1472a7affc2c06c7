// morvane-cli describe FILE [--window-height H] [--top-bar-height T] [--figures DIR]
// [--export OUT.docx]: what the desktop program's descriptives worker computes, as JSON, each
// variable with the missing-value codes applied to it ("missing_codes", as `load` names them);
// --figures writes them as PNG, --export writes the descriptives document.

#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "cli/figure_files.h"
#include "cli/preparation_options.h"
#include "cli/load_options.h"
#include "cli/load_table.h"
#include "cli/window_geometry.h"
#include "cli/worker_runs.h"
#include "cli/report_files.h"
#include "cli/variable_json.h"

namespace morvane::cli {

int run_describe(const Args& args) {
  const auto files = positionals(args);
  if (files.size() != 1) throw UsageError("morvane-cli describe FILE [--window-height H] [--figures DIR] [--export OUT.docx]");
  const PageSetup page_setup = report_page_setup(args);  // a bad paper is refused before the work
  prep::Preparation steps;
  auto prepared = prepared_variables(files[0], args, &steps);
  const auto described = describe_with_progress(std::move(prepared.described), window_figure_height(args));
  nlohmann::ordered_json out;
  add_preparation_json(out, prepared);
  out["variables"] = nlohmann::ordered_json::array();
  for (const auto& v : described.variables) {
    auto variable = variable_json(*v);
    // By name: a recode in place keeps the name, and the codes met the values before it.
    if (const auto codes = steps.missing_codes.find(v->name); codes != steps.missing_codes.end() && !codes->second.empty())
      variable["missing_codes"] = prep::missing_codes_text(codes->second);
    out["variables"].push_back(std::move(variable));
  }
  out["problems"] = {{"columns", described.problems}, {"variables", described.failed}};
  if (const auto dir = option(args, "--figures"); !dir.empty()) {
    std::vector<std::pair<std::string, const Figure*>> figures;
    for (const auto& v : described.variables)
      if (v->figure) figures.emplace_back(v->name, &*v->figure);
    out["problems"]["figures"] = write_png_figures(dir, figures);
  }
  if (const auto path = option(args, "--export"); !path.empty()) {
    std::vector<StatvarPtr> described_variables;
    for (const auto& v : described.variables)
      if (std::find(described.failed.begin(), described.failed.end(), v->name) == described.failed.end())
        described_variables.push_back(v);
    // The document's header states the codes too: its descriptives count their cells missing.
    auto header = prepared.lines;
    if (const auto codes = missing_codes_line(steps)) header.push_back(*codes);
    out["export"] = export_descriptives_report(described_variables, path, page_setup, header);
  }
  std::cout << out.dump() << '\n';
  return 0;
}

}  // namespace morvane::cli
