/*
 * Copies variables and analyses so that pointers which shared a variable before still share one
 * copy afterwards. The copying functions remember the copy made for each original address and
 * reuse it wherever that address turns up again. A shared visitor reaches the variable pointers
 * inside an analysis or item, so listing, copying and rebinding cover the same fields. Work for a
 * worker also yields a map from copy to original, and rebinding with that map leads the results
 * back to the session's own variables.
 */
#include "session/state_copy.h"

#include <algorithm>

namespace morvane {

namespace {

// `Item` and `Analysis` are const for reading, non-const for rebinding.
template <class Item, class Visit>
void visit_item(Item& item, Visit&& visit) {
  if (auto* one = std::get_if<StatvarPtr>(&item)) visit(*one);
  else if (auto* list = std::get_if<std::vector<StatvarPtr>>(&item))
    for (auto& v : *list) visit(v);
}

// Calls `visit` with every variable pointer the analysis holds.
template <class Analysis, class Visit>
void visit_variables(Analysis& analysis, Visit&& visit) {
  for (auto& item : analysis.statvars) visit_item(item, visit);
  visit(analysis.v1);
  if (analysis.v2) visit_item(*analysis.v2, visit);
  if (analysis.v3) visit_item(*analysis.v3, visit);
}

class Copier {
 public:
  StatvarPtr variable(const StatvarPtr& original) {
    if (!original) return original;
    // The entry starts as a null pointer and is filled only on first sight: if A stands in two
    // lists, the second call finds the entry and returns the same A'.
    auto [it, inserted] = variables_.try_emplace(original.get());
    if (inserted) it->second = std::make_shared<Statvar>(*original);
    return it->second;
  }

  std::vector<StatvarPtr> variables(const std::vector<StatvarPtr>& list) {
    std::vector<StatvarPtr> out;
    out.reserve(list.size());
    for (const auto& v : list) out.push_back(variable(v));
    return out;
  }

  std::vector<StatAnalysisPtr> analyses(const std::vector<StatAnalysisPtr>& list) {
    std::vector<StatAnalysisPtr> out;
    out.reserve(list.size());
    for (const auto& a : list) {
      auto copy = std::make_shared<StatAnalysis>(*a);
      // The copied analysis still points at the original variables until this step, which replaces
      // each pointer through the same memo.
      visit_variables(*copy, [this](StatvarPtr& v) { v = variable(v); });
      out.push_back(std::move(copy));
    }
    return out;
  }

 private:
  VariableMap variables_;
};

}  // namespace

std::vector<StatvarPtr> analysis_variables(const StatAnalysis& analysis) {
  std::vector<StatvarPtr> out;
  visit_variables(analysis, [&out](const StatvarPtr& v) {
    if (v && std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
  });
  return out;
}

void rebind_variables(StatAnalysis& analysis, const VariableMap& map) {
  // Pointers absent from the map stay as they are, so a partial map is allowed.
  visit_variables(analysis, [&map](StatvarPtr& v) {
    if (!v) return;
    if (auto it = map.find(v.get()); it != map.end()) v = it->second;
  });
}

VariableMap detach_variables(std::vector<std::vector<AnalysisItem>>& lists) {
  VariableMap copies, originals;
  for (auto& list : lists)
    for (auto& item : list)
      visit_item(item, [&](StatvarPtr& v) {
        if (!v) return;
        auto& copy = copies[v.get()];
        if (!copy) {
          copy = std::make_shared<Statvar>(*v);
          // Holding the original here also keeps it alive once the list lets go of it, so its
          // address stays a valid key in `copies`.
          originals[copy.get()] = v;
        }
        v = copy;
      });
  return originals;
}

// Adds to `originals` without clearing it, so one map can serve several calls; each call makes its
// own copies, even of a variable an earlier call copied.
StatAnalysisPtr detached_analysis(const StatAnalysis& analysis, VariableMap& originals) {
  VariableMap copies;
  for (const auto& v : analysis_variables(analysis)) {
    auto copy = std::make_shared<Statvar>(*v);
    // Must come before the move below, which empties `copy`.
    originals[copy.get()] = v;
    copies[v.get()] = std::move(copy);
  }
  auto out = std::make_shared<StatAnalysis>(analysis);
  rebind_variables(*out, copies);
  return out;
}

ProjectState detached_copy(const ProjectState& state) {
  // One copier serves all the lists; a separate one per list would split a variable they share
  // into several objects.
  Copier copier;
  ProjectState copy;
  copy.variables = copier.variables(state.variables);
  copy.desc_vars = copier.variables(state.desc_vars);
  copy.qstats = copier.analyses(state.qstats);
  if (state.quick) {
    copy.quick = std::make_shared<QuickResults>(state.quick->copy_on(copier.variables(state.quick->variables())));
    // Kept analyses go through the copier too, so they refer to the same copied variables as the
    // new store.
    for (const auto& [k, whole] : state.quick->kept()) copy.quick->keep(k, copier.analyses({whole}).front());
  }
  copy.cstats = copier.analyses(state.cstats);
  copy.gen_desc = state.gen_desc;
  copy.gen_qstat = state.gen_qstat;
  copy.gen_cstat = state.gen_cstat;
  copy.random_seed = state.random_seed;
  copy.preparation = state.preparation;
  copy.unprepared = copier.variables(state.unprepared);
  copy.load_options = state.load_options;
  return copy;
}

}  // namespace morvane
