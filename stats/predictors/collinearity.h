#pragma once
// Collinearity review of the selected numeric predictors, on their unprocessed values.

#include <string>
#include <vector>

#include "stats/predictors/predictor_rows.h"

namespace morvane::predictors {

// Pairs at or above this |r| are flagged; predictors at or above this VIF are named.
inline constexpr double kCollinearR = 0.85;
inline constexpr double kHighVif = 5.0;

struct CorrelatedPair {
  std::string a, b;
  double r;
};

struct VarianceInflation {
  std::string name;
  double vif;
};

struct CollinearityReview {
  std::vector<CorrelatedPair> pairs;    // |r| >= 0.85
  std::vector<VarianceInflation> vifs;  // every predictor with a defined VIF
  bool flagged() const;                 // a pair, or a VIF >= 5
};

// Pearson's r of every pair (a before b), each over the rows where both are present;
// returns the pairs with |r| >= 0.85. A pair without a defined r is never flagged.
std::vector<CorrelatedPair> correlated_pairs(const std::vector<const AlignedPredictor*>& numeric);

// Regresses each predictor on the others by ridge regression (alpha 1, unpenalised
// intercept) over the rows where all are present: VIF = 1 / max(1e-6, 1 - R^2), R^2 from
// variances with divisor n. A predictor that is constant over those rows is skipped.
std::vector<VarianceInflation> _quick_vif(const std::vector<const AlignedPredictor*>& numeric);

// Both checks when there are at least two numeric predictors, else nothing.
CollinearityReview review_collinearity(const std::vector<const AlignedPredictor*>& numeric);

}  // namespace morvane::predictors
