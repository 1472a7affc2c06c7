// morvane-cli project FILE.tavrel: the state a project file restores, as JSON: the variables
// as describe prints them, the names of the described ones, both lists of analyses and the
// three generated flags. Nothing is recomputed.

#include <iostream>
#include <nlohmann/json.hpp>

#include "cli/analysis_json.h"
#include "cli/commands.h"
#include "cli/variable_json.h"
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
  json out;
  out["variables"] = json::array();
  for (const auto& v : state.variables) out["variables"].push_back(variable_json(*v));
  out["desc_vars"] = json::array();
  for (const auto& v : state.desc_vars) out["desc_vars"].push_back(v->name);
  out["qstats"] = analyses_json(state.qstats);
  out["cstats"] = analyses_json(state.cstats);
  out["gen_desc"] = state.gen_desc;
  out["gen_qstat"] = state.gen_qstat;
  out["gen_cstat"] = state.gen_cstat;
  std::cout << out.dump() << '\n';
  return 0;
}

}  // namespace morvane::cli
