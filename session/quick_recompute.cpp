/*
 * Copies the variables of the given pairs and computes each pair's analysis from the copies,
 * handing back the original pair with it.
 */
#include "session/quick_recompute.h"

#include <map>

#include "analysis/quick_pairs.h"

namespace morvane {

std::vector<DetachedPair> detach_pairs(const std::vector<QuickPair>& pairs) {
  std::map<const Statvar*, StatvarPtr> copies;
  auto copy = [&copies](const StatvarPtr& v) {
    // The first sight of a variable gives a null entry, filled below: pairs (A, B) and (A, C) make
    // three copies, not four.
    auto& c = copies[v.get()];
    if (!c) c = std::make_shared<Statvar>(*v);
    return c;
  };
  std::vector<DetachedPair> out;
  out.reserve(pairs.size());
  for (const auto& p : pairs) out.push_back({p, copy(p.first), copy(p.second)});
  return out;
}

std::vector<RecomputedPair> recompute_quick_pairs(const std::vector<DetachedPair>& pairs, double width,
                                                  const WorkerControl& control) {
  std::vector<RecomputedPair> out;
  for (const auto& p : pairs) {
    if (control.stop_requested()) break;
    RecomputedPair result{p.pair, nullptr};
    if (quick_usable(*p.first) && quick_usable(*p.second)) {
      auto analysis = std::make_shared<StatAnalysis>(std::vector<AnalysisItem>{p.first, p.second});
      if (analysis->compile(width, 0.6)) result.analysis = std::move(analysis);
    }
    // Added even without an analysis, so a pair that was tried can be told from one that a stop
    // left out.
    out.push_back(std::move(result));
    control.post();
  }
  return out;
}

}  // namespace morvane
