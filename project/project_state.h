#pragma once
// The whole state of the user's work that a project file keeps: the main window's lists of
// variables and analyses, which views had been generated, and how the table was prepared.

#include <cstdint>
#include <optional>
#include <vector>

#include "app/global_settings.h"
#include "data/load_options.h"
#include "analysis/quick_results.h"
#include "analysis/statvar.h"
#include "analysis/statanalysis.h"
#include "data/prep/preparation.h"

namespace morvane {

struct ProjectState {
  std::vector<StatvarPtr> variables;     // every variable of the loaded table, in order
  std::vector<StatvarPtr> desc_vars;     // those whose descriptives are done: the same objects
  std::vector<StatAnalysisPtr> qstats;   // quick-statistics analyses, whole (older files)
  // Quick statistics kept as their numbers; when present they are the quick statistics and
  // `qstats` is empty. Analyses kept whole (an edited figure) are stored whole.
  std::shared_ptr<QuickResults> quick;
  std::vector<StatAnalysisPtr> cstats;   // custom analyses
  bool gen_desc = false;
  bool gen_qstat = false;
  bool gen_cstat = false;
  // The seed of every analysis's random draws; files without one use the default.
  uint64_t random_seed = global_settings::kDefaultRandomSeed;
  // The filters, computed and recoded variables, missing-value codes and weight the variables
  // were prepared with; empty for files without them.
  prep::Preparation preparation;
  // The variables as loaded, which `preparation` was applied to: with them the steps can be
  // changed again after reopening. Empty without steps and in older files.
  std::vector<StatvarPtr> unprepared;
  // How the data file was read, when the import preview chose it; older files have none.
  std::optional<LoadOptions> load_options;
};

}  // namespace morvane
