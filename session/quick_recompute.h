#pragma once
// Computing again the quick-statistics pairs a change of data dropped (Session::
// stale_quick_pairs), on a worker: only those pairs, each on copies of its two variables made
// beforehand on the session's thread, so the user may go on changing the session meanwhile.
// The results go back through Session::add_recomputed_qstats.

#include <vector>

#include "analysis/progress.h"
#include "session/session.h"

namespace morvane {

struct DetachedPair {
  QuickPair pair;
  StatvarPtr first, second;  // copies of pair.first and pair.second
};

// Copies each variable of the pairs once (on the session's thread).
std::vector<DetachedPair> detach_pairs(const std::vector<QuickPair>& pairs);

// One token per pair; stops between pairs when asked, returning what it finished. A pair
// with a label or datetime variable or one of a single value, or whose test cannot be run, gives
// no analysis.
std::vector<RecomputedPair> recompute_quick_pairs(const std::vector<DetachedPair>& pairs, double width,
                                                  const WorkerControl& control = {});

}  // namespace morvane
