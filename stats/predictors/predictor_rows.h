#pragma once
// The rows a predictor search works on: the outcome's present rows that the predictors'
// table holds, paired by row label, with the outcome's kind and each predictor's kind.

#include <cstdint>
#include <string>
#include <vector>

#include <Eigen/Dense>

#include "data/column.h"
#include "data/value.h"

namespace morvane::predictors {

// A variable as the search sees it: a name and a column that the caller keeps alive.
struct SearchVariable {
  std::string name;
  const Column* data = nullptr;
};

enum class Task { Classification, Regression };

// Outcomes with at most this many distinct values are classes, even when numeric.
inline constexpr size_t kMaxClasses = 10;

struct Outcome {
  Task task = Task::Regression;
  Eigen::VectorXd values;          // regression: the outcome per row
  std::vector<int> labels;         // classification: class index per row
  std::vector<Value> class_values;  // classification: the distinct values, ascending

  size_t size() const { return task == Task::Regression ? static_cast<size_t>(values.size()) : labels.size(); }
  size_t class_count() const { return class_values.size(); }
  bool binary() const { return task == Task::Classification && class_count() == 2; }
  // Share of the most frequent class.
  double majority_rate() const;
  // Share of rows in the second class (the positive level of a binary outcome: 1 of 0/1,
  // "yes" of no/yes).
  double positive_rate() const;
};

// One predictor over the kept rows. A predictor with numeric values is numeric whatever
// its variable type; every other predictor is categorical.
struct AlignedPredictor {
  std::string name;
  bool numeric = false;
  std::vector<double> numbers;  // numeric: one per row, NaN where missing
  std::vector<Value> values;    // categorical: one per row, Missing where missing
};

struct PredictorRows {
  std::vector<int64_t> labels;  // the kept row labels, in the outcome's row order
  Outcome outcome;
  std::vector<AlignedPredictor> predictors;  // input order
  size_t size() const { return labels.size(); }
};

// Keeps the rows whose outcome is present and which some predictor holds (predictor values
// may still be missing). Throws std::invalid_argument for an empty or ambiguous predictor
// list, when no row remains, and for a continuous outcome with an infinite value.
PredictorRows gather_rows(const SearchVariable& outcome, const std::vector<SearchVariable>& predictors);

// The outcome's kind over the given values: classes when they are not numbers or when
// there are at most ten distinct values, else regression.
Outcome make_outcome(const std::vector<Value>& values, bool numeric);

}  // namespace morvane::predictors
