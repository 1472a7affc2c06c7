/*
 * Reduces an outcome and its predictors to the rows where all have a value, then turns that frame
 * into the matrices a main-effects fit needs. model_frame comes first, since the design functions
 * read the categories, codes and typical values it stores. Both frame_design and panel_design only
 * lay out points, one vector per predictor, and pass them to design_at, so fitted rows and drawn
 * rows are coded the same way.
 */
#include "plots/model_frame.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <stdexcept>

#include "plots/categories.h"
#include "stats/statistical_functions/complete_rows.h"
#include "stats/statistical_functions/design_matrix.h"
#include "stats/statistical_functions/text_format.h"
#include "stats/statistical_functions/value_order.h"

namespace morvane {

namespace {

// Sorting first brings equal values together, which std::unique needs to drop every duplicate.
// Cells b, a, b give categories a, b, codes 1, 0, 1 and counts 1, 2, so typical becomes 1, the
// position of b.
void fill_categories(FramePredictor& p, const std::vector<Value>& cells) {
  std::vector<Value> distinct = cells;
  sort_categories(distinct);
  distinct.erase(std::unique(distinct.begin(), distinct.end(), value_equal), distinct.end());
  std::map<Value, uint32_t, ValueOrder> position;
  for (uint32_t j = 0; j < distinct.size(); ++j) position.emplace(distinct[j], j);
  std::vector<size_t> counts(distinct.size(), 0);
  for (const Value& v : cells) {
    p.codes.push_back(position.at(v));
    ++counts[p.codes.back()];
  }
  for (const Value& v : distinct) p.category_texts.push_back(text::label(v));
  // The move comes after the loops that read `distinct`, as it gives up the contents.
  p.categories = std::move(distinct);
  // max_element keeps the first of equal counts: the smallest category.
  p.typical = static_cast<double>(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

FramePredictor frame_predictor(const PredictorInput& input, const Column& cells) {
  FramePredictor p;
  p.name = input.name;
  p.kind = input.kind;
  // A numeric column may still be requested as categorical; only the reverse is refused.
  if (p.numeric()) {
    if (!cells.is_numeric()) throw std::invalid_argument(fmt::format("{} is not numeric", input.name));
    p.values = cells.numbers();
    // The division needs at least one cell; model_frame has already rejected an empty set of rows.
    p.typical = std::accumulate(p.values.begin(), p.values.end(), 0.0) / static_cast<double>(p.values.size());
  } else {
    fill_categories(p, cells.values());
  }
  return p;
}

// The model's view of each predictor at the given points (one per row).
Predictor model_predictor(const FramePredictor& p, std::vector<double> points) {
  if (p.numeric()) return NumericPredictor{p.name, std::move(points)};
  CategoricalPredictor factor;
  factor.label = "C(" + p.name + ")";
  // The levels come from the frame, not from the points, so a panel held at one category still
  // describes the full factor.
  factor.levels = p.category_texts;  // in category order; the first is the reference
  for (double c : points) factor.codes.push_back(static_cast<uint32_t>(c));
  return factor;
}

}  // namespace

PredictorKind natural_kind(const Column& column) {
  return column.is_numeric() ? PredictorKind::Numeric : PredictorKind::Categorical;
}

std::vector<PredictorInput> natural_inputs(const std::vector<Column>& predictors,
                                           const std::vector<std::string>& names) {
  if (predictors.size() != names.size())
    throw std::invalid_argument("Every predictor needs a name, and every name a predictor");
  std::vector<PredictorInput> out;
  // Each input points into the caller's vector, which must outlive the inputs and not reallocate.
  for (size_t i = 0; i < predictors.size(); ++i)
    out.push_back({&predictors[i], names[i], natural_kind(predictors[i])});
  return out;
}

ModelFrame model_frame(const Column& outcome, const std::string& outcome_name,
                       const std::vector<PredictorInput>& predictors) {
  if (predictors.empty()) throw std::invalid_argument("The model has no predictors");
  std::vector<const Column*> columns{&outcome};
  for (const auto& p : predictors) columns.push_back(p.column);
  const CompleteRows rows = complete_rows(columns);
  if (rows.size() == 0)
    throw std::invalid_argument(fmt::format("No row has a value of {} and of every predictor", outcome_name));

  ModelFrame frame;
  frame.outcome = outcome.take(rows.positions[0]);
  // Position 0 belongs to the outcome, so predictor i is at i + 1. Categories are collected after
  // the rows are cut, so a value found only on dropped rows gets no level.
  for (size_t i = 0; i < predictors.size(); ++i)
    frame.predictors.push_back(frame_predictor(predictors[i], predictors[i].column->take(rows.positions[i + 1])));
  return frame;
}

Eigen::MatrixXd design_at(const ModelFrame& frame, const std::vector<std::vector<double>>& points) {
  if (points.size() != frame.predictors.size())
    throw std::invalid_argument("A model point needs a value of every predictor");
  std::vector<Predictor> predictors;
  for (size_t i = 0; i < points.size(); ++i) predictors.push_back(model_predictor(frame.predictors[i], points[i]));
  return DesignMatrix(predictors, main_effect_terms(predictors.size())).matrix();
}

Eigen::VectorXd outcome_vector(const ModelFrame& frame) {
  // The map only views this buffer, so it needs a named vector that lives until the returned
  // vector has copied it.
  const std::vector<double> y = frame.outcome.numbers();
  return Eigen::Map<const Eigen::VectorXd>(y.data(), static_cast<Eigen::Index>(y.size()));
}

Eigen::MatrixXd frame_design(const ModelFrame& frame) {
  std::vector<std::vector<double>> points;
  for (const FramePredictor& p : frame.predictors) {
    std::vector<double> column(frame.rows());
    for (size_t r = 0; r < column.size(); ++r) column[r] = p.point(r);
    points.push_back(std::move(column));
  }
  return design_at(frame, points);
}

Eigen::MatrixXd panel_design(const ModelFrame& frame, size_t varying, std::span<const double> points) {
  std::vector<std::vector<double>> at;
  // With two predictors, varying = 0, points 1, 2, 3 and a second typical value of 4.5, this gives
  // {1, 2, 3} and {4.5, 4.5, 4.5}.
  for (size_t i = 0; i < frame.predictors.size(); ++i)
    at.push_back(i == varying ? std::vector<double>(points.begin(), points.end())
                              : std::vector<double>(points.size(), frame.predictors[i].typical));
  return design_at(frame, at);
}

}  // namespace morvane
