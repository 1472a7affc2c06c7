#pragma once
// The whole state of the user's work that a project file keeps: the main window's lists of
// variables and analyses, which views had been generated, and how the table was prepared.

#include <cstdint>
#include <vector>

#include "app/global_settings.h"
#include "analysis/statvar.h"
#include "analysis/statanalysis.h"
#include "data/prep/preparation.h"

namespace morvane {

struct ProjectState {
  std::vector<StatvarPtr> variables;     // every variable of the loaded table, in order
  std::vector<StatvarPtr> desc_vars;     // those whose descriptives are done: the same objects
  std::vector<StatAnalysisPtr> qstats;   // quick-statistics analyses
  std::vector<StatAnalysisPtr> cstats;   // custom analyses
  bool gen_desc = false;
  bool gen_qstat = false;
  bool gen_cstat = false;
  // The seed of every analysis's random draws; files without one use the default.
  uint64_t random_seed = global_settings::kDefaultRandomSeed;
  // The filters, computed and recoded variables, missing-value codes and weight the variables
  // were prepared with; empty for files without them.
  prep::Preparation preparation;
};

}  // namespace morvane
