#pragma once
// Copies of the work that share nothing with it, for workers: a worker computes on or saves
// its own copy while the user goes on changing the session. Copying keeps the sharing inside
// the copy (an analysis refers to the copied variable, `desc_vars` to the copied objects), so
// a saved copy reads back as the original would.

#include <map>
#include <vector>

#include "analysis/statanalysis.h"
#include "analysis/statvar.h"
#include "project/project_state.h"

namespace morvane {

// Every variable an analysis refers to, each once, in item order.
std::vector<StatvarPtr> analysis_variables(const StatAnalysis& analysis);

using VariableMap = std::map<const Statvar*, StatvarPtr>;

// Points each of the analysis's variables that the map holds at its mapped object.
void rebind_variables(StatAnalysis& analysis, const VariableMap& map);

// Replaces every variable in the item lists by a copy (each once), for a worker; the map
// leads from the copies back to the originals, for rebind_variables() on what it made.
VariableMap detach_variables(std::vector<std::vector<AnalysisItem>>& lists);

// A copy of the analysis on copies of its variables; `originals` gets copy → original.
StatAnalysisPtr detached_analysis(const StatAnalysis& analysis, VariableMap& originals);

// Copies every variable and analysis once.
ProjectState detached_copy(const ProjectState& state);

}  // namespace morvane
