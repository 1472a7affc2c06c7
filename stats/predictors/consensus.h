#pragma once
// The consensus of several rankings: features that many methods put in their top lists,
// and put high, come first.

#include <vector>

#include "stats/predictors/ranking.h"

namespace morvane::predictors {

struct Candidate {
  size_t feature;
  double stability;  // share of methods whose top list holds the feature, 0 to 1
  double mean_rank;  // average rank over all methods' full rankings
};

struct Consensus {
  std::vector<Candidate> candidates;    // first appearance in the top lists (method, then rank)
  std::vector<size_t> order;            // by stability descending, then mean rank ascending
  std::vector<size_t> stability_order;  // by stability descending only
  std::vector<size_t> final_set;        // the first top_k of `order`
};

// Each method's top list is the first `top_k` features of its ranking. A feature missing
// from a ranking counts there with the ranking's length + 1.
Consensus build_consensus(const std::vector<Ranking>& rankings, size_t top_k);

}  // namespace morvane::predictors
