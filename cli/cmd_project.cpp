// morvane-cli project FILE.tavrel: the state a project file restores, as JSON: the variables
// as describe prints them, the names of the described ones, both lists of analyses and the
// three generated flags and the preparation steps as defined. Only quick statistics kept as
// their numbers are built again.

#include <iostream>
#include <nlohmann/json.hpp>

#include "analysis/quick_battery.h"
#include "app/global_settings.h"
#include "cli/analysis_json.h"
#include "cli/commands.h"
#include "cli/variable_json.h"
#include "project/preparation_codec.h"
#include "project/project_file.h"

namespace morvane::cli {
namespace {

using json = nlohmann::ordered_json;

json analyses_json(const std::vector<StatAnalysisPtr>& analyses) {
  json out = json::array();
  for (const auto& a : analyses) out.push_back(analysis_json(*a));
  return out;
}

ProjectState open_project(const std::string& path) {
  try {
    return load_project_file(path);
  } catch (const ProjectError& e) {
    throw CliError(e.title, e.what());
  }
}

}  // namespace

int run_project(const Args& args) {
  const auto files = positionals(args);
  if (files.size() != 1) throw UsageError("morvane-cli project FILE.tavrel");
  const ProjectState state = open_project(files[0]);
  json variables = json::array();
  for (const auto& v : state.variables) variables.push_back(variable_json(*v));
  json desc_vars = json::array();
  for (const auto& v : state.desc_vars) desc_vars.push_back(v->name);
  // Written member by member: the quick statistics of a wide table are never held whole.
  std::cout << "{\"variables\":" << variables.dump() << ",\"desc_vars\":" << desc_vars.dump() << ",\"qstats\":";
  if (state.quick) {
    // Kept as their numbers: each analysis is built again, as the desktop program shows it.
    global_settings::set_random_seed(state.random_seed);
    std::cout << '[';
    each_analysis_text(
        *state.quick, {}, [](const StatAnalysis& a) { return analysis_json(a).dump(); },
        [](size_t k, std::string&& text) { std::cout << (k ? "," : "") << text; });
    std::cout << ']';
  } else {
    std::cout << analyses_json(state.qstats).dump();
  }
  json rest;
  rest["cstats"] = analyses_json(state.cstats);
  rest["gen_desc"] = state.gen_desc;
  rest["gen_qstat"] = state.gen_qstat;
  rest["gen_cstat"] = state.gen_cstat;
  rest["preparation"] = encode_preparation(state.preparation);
  const std::string tail = rest.dump();
  std::cout << ',' << tail.substr(1) << '\n';  // the members of `rest` without its opening brace
  return 0;
}

}  // namespace morvane::cli
