#pragma once
// A plain-words judgement of a cross-validated score.

#include <optional>
#include <string>

namespace morvane::predictors {

struct Performance {
  std::string metric;  // "ROC AUC", "macro F1", "Accuracy" or "R²"
  double mean = 0;
  double std = 0;  // divisor: number of folds
  int folds = 0;
  std::optional<double> majority_rate;  // recorded for "Accuracy"
};

// The label for the metric's family and the mean, with " with high variability" when the
// spread exceeds 15 % of |mean|, followed by ".". An undefined mean gets the family's last
// label.
std::string _qualitative_verdict(const Performance& performance);

}  // namespace morvane::predictors
