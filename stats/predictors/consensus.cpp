/*
 * Merges several rankings into one order of features. Each ranking is cut to its top list, and
 * each feature found in one of these becomes a candidate once, with its share of top lists and its
 * mean rank over the full rankings. Two sorts of copies of the candidates then give the two
 * orders, and the final set is the head of the stricter one.
 */
#include "stats/predictors/consensus.h"

#include <algorithm>

namespace morvane::predictors {
namespace {

std::vector<RankedFeature> top_list(const Ranking& ranking, size_t top_k) {
  const size_t k = std::min(top_k, ranking.entries.size());
  return {ranking.entries.begin(), ranking.entries.begin() + static_cast<std::ptrdiff_t>(k)};
}

bool in_top_list(const std::vector<RankedFeature>& top, size_t feature) {
  return std::any_of(top.begin(), top.end(), [&](const RankedFeature& r) { return r.feature == feature; });
}

// The fallback places an absent feature just behind the last entry: 11 for a ranking of 10.
double rank_in(const Ranking& ranking, size_t feature) {
  for (const RankedFeature& r : ranking.entries)
    if (r.feature == feature) return r.rank;
  return static_cast<double>(ranking.entries.size() + 1);
}

std::vector<size_t> features_of(const std::vector<Candidate>& candidates) {
  std::vector<size_t> out;
  for (const Candidate& c : candidates) out.push_back(c.feature);
  return out;
}

}  // namespace

Consensus build_consensus(const std::vector<Ranking>& rankings, size_t top_k) {
  std::vector<std::vector<RankedFeature>> tops;
  for (const Ranking& r : rankings) tops.push_back(top_list(r, top_k));

  Consensus out;
  for (const auto& top : tops)
    for (const RankedFeature& r : top) {
      // The first sighting already counted all rankings, so a later one adds nothing.
      const bool seen = std::any_of(out.candidates.begin(), out.candidates.end(),
                                    [&](const Candidate& c) { return c.feature == r.feature; });
      if (seen) continue;
      const auto holding = std::count_if(tops.begin(), tops.end(), [&](const auto& t) { return in_top_list(t, r.feature); });
      double rank_sum = 0;
      for (const Ranking& ranking : rankings) rank_sum += rank_in(ranking, r.feature);
      // With three rankings, a feature in two top lists and ranked 1, 2 and 6 gets stability 0.67
      // and mean rank 3. No rankings means no candidates, so the divisor is never zero here.
      out.candidates.push_back({r.feature, static_cast<double>(holding) / static_cast<double>(rankings.size()),
                                rank_sum / static_cast<double>(rankings.size())});
    }

  std::vector<Candidate> by_stability = out.candidates;
  // Stability ties are frequent, as it takes few distinct values; the stable sort leaves them in
  // order of first appearance.
  std::stable_sort(by_stability.begin(), by_stability.end(),
                   [](const Candidate& a, const Candidate& b) { return a.stability > b.stability; });
  out.stability_order = features_of(by_stability);

  std::vector<Candidate> by_consensus = out.candidates;
  std::stable_sort(by_consensus.begin(), by_consensus.end(), [](const Candidate& a, const Candidate& b) {
    if (a.stability != b.stability) return a.stability > b.stability;
    return a.mean_rank < b.mean_rank;
  });
  out.order = features_of(by_consensus);
  out.final_set.assign(out.order.begin(), out.order.begin() + static_cast<std::ptrdiff_t>(std::min(top_k, out.order.size())));
  return out;
}

}  // namespace morvane::predictors
