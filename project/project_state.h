#pragma once
// The whole state of the user's work that a project file keeps: the main window's lists of
// variables and analyses and which views had been generated.

#include <vector>

#include "data/statvar.h"
#include "stats/statanalysis/statanalysis.h"

namespace morvane {

struct ProjectState {
  std::vector<StatvarPtr> variables;     // every variable of the loaded table, in order
  std::vector<StatvarPtr> desc_vars;     // those whose descriptives are done: the same objects
  std::vector<StatAnalysisPtr> qstats;   // quick-statistics analyses
  std::vector<StatAnalysisPtr> cstats;   // custom analyses
  bool gen_desc = false;
  bool gen_qstat = false;
  bool gen_cstat = false;
};

}  // namespace morvane
