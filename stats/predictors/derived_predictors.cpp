/*
 * Scores each numeric predictor alone against the outcome and lists those that reach
 * kDerivedSeparation. A two-class outcome is scored by a rank-based AUC, a continuous one by
 * absolute Pearson correlation. Both helpers first drop the rows where the predictor is NaN, and
 * an empty result from either means no verdict, so that predictor is not listed.
 */
#include "stats/predictors/derived_predictors.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "stats/statistical_functions/correlation.h"
#include "stats/statistical_functions/ranks.h"
#include "stats/statistical_functions/text_format.h"

namespace morvane::predictors {

namespace {

// How well the predictor's values order the two classes: max(AUC, 1 - AUC).
std::optional<double> separation_auc(const std::vector<double>& x, const std::vector<int>& labels) {
  std::vector<double> present;
  std::vector<int> classes;
  for (size_t i = 0; i < x.size(); ++i)
    if (!std::isnan(x[i])) {
      present.push_back(x[i]);
      classes.push_back(labels[i]);
    }
  const auto positives = static_cast<double>(std::count(classes.begin(), classes.end(), 1));
  const double negatives = static_cast<double>(classes.size()) - positives;
  if (positives == 0 || negatives == 0) return std::nullopt;
  const std::vector<double> ranks = average_ranks(present).ranks;
  double positive_rank_sum = 0;
  for (size_t i = 0; i < ranks.size(); ++i)
    if (classes[i] == 1) positive_rank_sum += ranks[i];
  // Subtracting the smallest rank sum the positives can have leaves the Mann-Whitney U. Values 1,
  // 2, 3, 4 with labels 0, 0, 1, 1 give (7 - 3) / 4 = 1; with the labels swapped, (3 - 3) / 4 = 0,
  // which the next line folds back to 1.
  const double auc = (positive_rank_sum - positives * (positives + 1) / 2) / (positives * negatives);
  return std::max(auc, 1 - auc);
}

std::optional<double> absolute_correlation(const std::vector<double>& x, const Eigen::VectorXd& y) {
  std::vector<double> a, b;
  for (size_t i = 0; i < x.size(); ++i)
    if (!std::isnan(x[i])) {
      a.push_back(x[i]);
      b.push_back(y[static_cast<Eigen::Index>(i)]);
    }
  // Two distinct points lie on a line and give |r| = 1, which would pass the threshold without
  // being evidence.
  if (a.size() < 3) return std::nullopt;
  const double r = pearson(a, b).r;
  if (std::isnan(r)) return std::nullopt;
  return std::abs(r);
}

}  // namespace

std::vector<DerivedPredictor> probably_derived(const PredictorRows& rows) {
  const Outcome& y = rows.outcome;
  const bool binary = y.binary(), continuous = y.task == Task::Regression;
  std::vector<DerivedPredictor> out;
  if (!binary && !continuous) return out;
  for (size_t p = 0; p < rows.predictors.size(); ++p) {
    const AlignedPredictor& predictor = rows.predictors[p];
    if (!predictor.numeric) continue;
    const auto separation = binary ? separation_auc(predictor.numbers, y.labels)
                                   : absolute_correlation(predictor.numbers, y.values);
    if (!separation || *separation < kDerivedSeparation) continue;
    out.push_back({p, (binary ? "AUC " : "|r| = ") + text::fixed(*separation, 2)});
  }
  return out;
}

}  // namespace morvane::predictors
