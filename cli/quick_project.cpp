#include "cli/quick_project.h"

#include "app/global_settings.h"
#include "cli/command.h"
#include "project/project_file.h"

namespace morvane::cli {

void save_quick_project(const std::string& path, const DescribedVariables& described,
                        std::shared_ptr<QuickResults> quick) {
  ProjectState state;
  state.variables = described.variables;
  // The descriptives worker lists every variable as done, also those it could not describe.
  state.desc_vars = described.variables;
  state.quick = std::move(quick);
  state.gen_desc = true;
  state.gen_qstat = true;
  state.random_seed = global_settings::get_random_seed();
  try {
    save_project_file(state, path);
  } catch (const ProjectError& e) {
    throw CliError(e.title, e.what());
  }
}

}  // namespace morvane::cli
