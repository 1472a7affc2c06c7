#include "cli/quick_project.h"

#include "app/global_settings.h"
#include "cli/command.h"
#include "project/project_file.h"
#include "session/session.h"

namespace morvane::cli {

// The project the desktop program saves after generating the descriptives and the quick
// statistics, built by the same session.
void save_quick_project(const std::string& path, const DescribedVariables& described, const QuickResults& quick,
                        const std::vector<std::string>& lines, const UsedPreparation& preparation) {
  ProjectState state;  // a freshly read table, with the steps that prepared it
  state.variables = described.variables;
  state.preparation = preparation.steps;
  state.unprepared = preparation.unprepared;
  state.random_seed = global_settings::get_random_seed();
  Session session;
  session.restore(std::move(state), {});
  // The descriptives worker lists every variable as done, also those it could not describe.
  session.set_desc_vars(described.variables, true);
  auto results = std::make_shared<QuickResults>(quick.copy());
  results->set_lines(lines);
  session.set_quick(std::move(results), true);
  try {
    session.save_project(path);
  } catch (const ProjectError& e) {
    throw CliError(e.title, e.what());
  }
}

}  // namespace morvane::cli
