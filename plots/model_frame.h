#pragma once
// An outcome and its predictors on the rows where all of them have a value, as the model
// figures fit them, and design rows for the points at which a figure draws a fitted model:
// one predictor varies while the others stay at a typical value.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <Eigen/Dense>

#include "data/column.h"

namespace morvane {

enum class PredictorKind { Numeric, Categorical };

// Numbers and booleans enter a model as they are; any other column as categories.
PredictorKind natural_kind(const Column& column);

struct PredictorInput {
  const Column* column;
  std::string name;
  PredictorKind kind;
};

// Each predictor under its name, of its natural kind. Throws std::invalid_argument when the
// names do not match the predictors one to one.
std::vector<PredictorInput> natural_inputs(const std::vector<Column>& predictors,
                                           const std::vector<std::string>& names);

struct FramePredictor {
  std::string name;
  PredictorKind kind = PredictorKind::Numeric;
  std::vector<double> values;               // numeric: per row
  std::vector<Value> categories;            // categorical: the distinct values, ascending
  std::vector<std::string> category_texts;  // their text forms
  std::vector<uint32_t> codes;              // categorical: per row, a position in `categories`
  // Where the predictor stays while another one varies: the mean of a numeric predictor, the
  // position of the most frequent category (the smallest of equally frequent ones).
  double typical = 0;

  bool numeric() const { return kind == PredictorKind::Numeric; }
  // The predictor on row r as a model point: the number, or the category's position.
  double point(size_t r) const { return numeric() ? values[r] : static_cast<double>(codes[r]); }
};

struct ModelFrame {
  Column outcome;  // the outcome's cells on the complete rows, with their labels
  std::vector<FramePredictor> predictors;

  size_t rows() const { return outcome.size(); }
};

// Throws std::invalid_argument when there are no predictors or no row has a value in every
// column.
ModelFrame model_frame(const Column& outcome, const std::string& outcome_name,
                       const std::vector<PredictorInput>& predictors);

// The outcome's cells as numbers (NaN where not numeric).
Eigen::VectorXd outcome_vector(const ModelFrame& frame);

// The design of the main-effects model (intercept, then each predictor's columns in order;
// categories treatment coded against the first) on the frame's rows.
Eigen::MatrixXd frame_design(const ModelFrame& frame);

// The same design at given points: points[i] holds predictor i's numbers or category
// positions, one per row.
Eigen::MatrixXd design_at(const ModelFrame& frame, const std::vector<std::vector<double>>& points);

// The design at `points` of predictor `varying` (numbers, or category positions), every
// other predictor at its typical value: one row per point.
Eigen::MatrixXd panel_design(const ModelFrame& frame, size_t varying, std::span<const double> points);

}  // namespace morvane
