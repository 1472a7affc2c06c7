/*
 * Replaces each value by its absolute distance from its group's median and passes the distances to
 * one_way_anova, whose F and p become the result.
 */
#include "stats/statistical_functions/levene.h"

#include <cmath>
#include <cstdlib>

#include "stats/statistical_functions/distributions.h"
#include "stats/statistical_functions/one_way_anova.h"
#include "stats/statistical_functions/order_statistics.h"

namespace morvane {

LeveneTest levene_brown_forsythe(const std::vector<std::vector<double>>& groups) {
  std::vector<std::vector<double>> deviations;
  deviations.reserve(groups.size());
  for (const auto& g : groups) {
    const double centre = median(g);
    // The group {1, 2, 6} has median 2 and gives 1, 0, 4.
    auto& d = deviations.emplace_back();
    for (double x : g) d.push_back(std::abs(x - centre));
  }
  const OneWayAnova anova = one_way_anova(deviations);
  return {anova.f, anova.p};
}

}  // namespace morvane
