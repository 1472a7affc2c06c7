#include "cli/quick_project.h"

#include "cli/command.h"
#include "project/project_file.h"
#include "session/session.h"

namespace morvane::cli {

// The project the desktop program saves after generating the descriptives and the quick
// statistics, built by the same session.
void save_quick_project(const std::string& path, const DescribedVariables& described,
                        const std::vector<StatAnalysisPtr>& quick) {
  Session session;
  session.load_variables(described.variables, {});
  // The descriptives worker lists every variable as done, also those it could not describe.
  session.set_desc_vars(described.variables, true);
  session.set_qstats(quick, true);
  try {
    session.save_project(path);
  } catch (const ProjectError& e) {
    throw CliError(e.title, e.what());
  }
}

}  // namespace morvane::cli
