// morvane-cli describe FILE [--window-height H] [--top-bar-height T] [--figures DIR]:
// what the desktop program's descriptives worker computes, as JSON.

#include <iostream>
#include <nlohmann/json.hpp>

#include "app/gui_settings.h"
#include "cli/commands.h"
#include "cli/load_table.h"
#include "data/statvar.h"

namespace morvane::cli {

namespace {

// The desktop window is 80 % of a 1920 x 1080 screen.
constexpr double kDefaultWindowHeight = 864;
constexpr double kDefaultTopBarHeight = 34;

nlohmann::ordered_json summary_json(const Statvar& v) {
  auto rows = nlohmann::ordered_json::array();
  for (const auto& [label, value] : v.get_stats_labels()) rows.push_back({label, value});
  return rows;
}

}  // namespace

int run_describe(const Args& args) {
  const auto files = positionals(args);
  if (files.size() != 1) throw CliError("Usage", "morvane-cli describe FILE [--figures DIR]");
  const double window_height = std::stod(option(args, "--window-height", std::to_string(kDefaultWindowHeight)));
  const double top_bar = std::stod(option(args, "--top-bar-height", std::to_string(kDefaultTopBarHeight)));
  const double figure_height = (window_height - 4 * top_bar - 60) * 0.5;

  const auto parsed = parse_dataframe(load_table(files[0]));
  nlohmann::ordered_json out;
  out["variables"] = nlohmann::ordered_json::array();
  nlohmann::ordered_json failed = nlohmann::ordered_json::array();
  for (const auto& v : parsed.variables) {
    try {
      if (v->generate_descriptives()) v->draw_desc_plot(figure_height, 0.75, AppSettings::setting());
      else failed.push_back(v->name);
    } catch (const std::exception&) {
      failed.push_back(v->name);
    }
    out["variables"].push_back({{"name", v->name},
                                {"type", v->type},
                                {"descriptives", v->descriptives},
                                {"summary", summary_json(*v)},
                                {"fig_type", v->fig_type ? nlohmann::ordered_json(*v->fig_type) : nullptr}});
  }
  nlohmann::ordered_json columns = nlohmann::ordered_json::array();
  for (const auto& [column, failure] : parsed.problems) columns.push_back("Variable " + column + ": " + failure);
  out["problems"] = {{"columns", columns}, {"variables", failed}};
  std::cout << out.dump() << '\n';
  return 0;
}

}  // namespace morvane::cli
