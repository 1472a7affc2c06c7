#pragma once
// Predictors that are probably computed from the outcome: one that alone separates the
// outcome almost perfectly (a birth weight beside "low birth weight") would top every ranking
// and tell the user nothing they did not put in.

#include <cstddef>
#include <string>
#include <vector>

#include "stats/predictors/predictor_rows.h"

namespace morvane::predictors {

// Alone, a predictor separates the outcome at least this well.
inline constexpr double kDerivedSeparation = 0.99;

struct DerivedPredictor {
  size_t position;      // in the rows' predictor list
  std::string measure;  // "AUC 1.00", "|r| = 1.00"
};

// The numeric predictors, over the rows where they hold a value, whose AUC for a binary
// outcome (the larger of AUC and 1 - AUC, from the Mann-Whitney U with average ranks) or
// whose |Pearson r| with a continuous outcome is at least kDerivedSeparation. Outcomes of more
// than two classes and categorical predictors are not judged.
std::vector<DerivedPredictor> probably_derived(const PredictorRows& rows);

}  // namespace morvane::predictors
