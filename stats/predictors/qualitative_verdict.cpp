/*
 * Turns a cross-validated score into a short phrase. The metric's name, compared in lower case,
 * picks a scale of ascending bounds, the mean picks the phrase on it, and a spread that is large
 * relative to the mean adds a remark before the closing full stop.
 */
#include "stats/predictors/qualitative_verdict.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace morvane::predictors {
namespace {

struct Scale {
  std::vector<double> below;        // the first bound that x falls below picks its label
  std::vector<std::string> labels;  // one more than bounds: the last is "otherwise"
};

// NaN falls below no bound and gets the last label.
const std::string& label_on(const Scale& scale, double x) {
  // Bounds must ascend, since the first one above x wins. The test is strict: with bounds 0.55 and
  // 0.65, x = 0.55 gets the second label.
  for (size_t i = 0; i < scale.below.size(); ++i)
    if (x < scale.below[i]) return scale.labels[i];
  return scale.labels.back();
}

std::string lower(std::string s) {
  // The unsigned char parameter matters because tolower is undefined for most negative values,
  // which the bytes of "²" can be as plain char.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

std::string label_for(const Performance& p) {
  const std::string metric = lower(p.metric);
  const double mu = p.mean;
  if (contains(metric, "roc"))
    return label_on({{0.55, 0.65, 0.75, 0.85},
                     {"poor discrimination", "weak discrimination", "moderate discrimination", "good discrimination",
                      "strong discrimination"}},
                    mu);
  if (contains(metric, "f1"))
    return label_on({{0.4, 0.55, 0.7, 0.8},
                     {"poor balanced accuracy", "weak balanced accuracy", "moderate balanced accuracy",
                      "good balanced accuracy", "strong balanced accuracy"}},
                    mu);
  // Must precede the plain accuracy scale, which would otherwise take these scores too. It judges
  // the lift: 0.78 against a majority rate of 0.70 is 0.08, a moderate lift.
  if (contains(metric, "accuracy") && p.majority_rate)
    return label_on({{0.02, 0.05, 0.1},
                     {"no meaningful lift over majority baseline", "small lift over baseline",
                      "moderate lift over baseline", "good lift over baseline"}},
                    mu - *p.majority_rate);
  if (contains(metric, "accuracy"))
    return label_on({{0.6, 0.7, 0.8}, {"low accuracy", "modest accuracy", "good accuracy", "high accuracy"}}, mu);
  if (contains(metric, "r²") || contains(metric, "r2"))
    return label_on({{0.0, 0.1, 0.3, 0.5, 0.7},
                     {"worse than a mean-only model (negative R²)", "negligible explanatory power",
                      "weak explanatory power", "moderate explanatory power", "good explanatory power",
                      "strong explanatory power"}},
                    mu);
  return "performance observed";
}

}  // namespace

std::string _qualitative_verdict(const Performance& performance) {
  const double sigma = performance.std, mu = performance.mean;
  // A spread of 0.10 on a mean of 0.60 gives 0.167 and counts as unstable; on 0.80 it gives 0.125
  // and does not. The floor of 1e-12 avoids dividing by a zero mean.
  const bool unstable = sigma != 0 && std::abs(sigma) / std::max(1e-12, std::abs(mu)) > 0.15;
  return label_for(performance) + (unstable ? " with high variability" : "") + ".";
}

}  // namespace morvane::predictors
