// A multiple linear regression drawn one predictor at a time: the data against each
// predictor and the model's prediction along it, the other predictors held at a typical value.

#include <fmt/format.h>

#include <algorithm>
#include <random>
#include <stdexcept>

#include "plots/figure_style.h"
#include "plots/json_values.h"
#include "plots/linear_trend.h"
#include "plots/model_frame.h"
#include "plots/plot_designer.h"
#include "plots/predictor_panels.h"
#include "stats/statistical_functions/least_squares.h"
#include "stats/statistical_functions/random_source.h"

namespace morvane {

namespace {

constexpr int FIT_POINTS = 100;
constexpr double JITTER = 0.1;

std::vector<double> as_vector(const Eigen::VectorXd& v) { return {v.data(), v.data() + v.size()}; }

// Where the model's prediction is drawn: evenly spaced over a numeric predictor's range (at
// its one value if it never varies), or at each category's position.
std::vector<double> prediction_points(const FramePredictor& p) {
  if (!p.numeric()) {
    std::vector<double> positions(p.categories.size());
    for (size_t j = 0; j < positions.size(); ++j) positions[j] = static_cast<double>(j);
    return positions;
  }
  const auto [low, high] = std::minmax_element(p.values.begin(), p.values.end());
  if (*low == *high) return {*low};
  return even_grid(*low, *high, FIT_POINTS);
}

// Category positions spread by a little noise so that equal values do not hide each other;
// drawn from the analysis's generator, so a rebuild of the same analysis draws the same.
std::vector<double> jittered(const std::vector<uint32_t>& codes) {
  return random_source::with_generator([&](auto& generator) {
    std::uniform_real_distribution<double> noise(-JITTER, JITTER);
    std::vector<double> out;
    for (uint32_t c : codes) out.push_back(c + noise(generator));
    return out;
  });
}

Figure data_trace(const FramePredictor& p, const std::vector<double>& outcome) {
  Figure trace = {{"type", "scatter"},
                  {"name", p.name + " data"},
                  {"x", numbers_json(p.numeric() ? p.values : jittered(p.codes))},
                  {"y", numbers_json(outcome)},
                  {"mode", "markers"},
                  {"marker", {{"size", 6}, {"opacity", 0.6}}},
                  {"showlegend", false}};
  if (!p.numeric()) {
    Figure texts = Figure::array();
    for (uint32_t c : p.codes) texts.push_back(p.category_texts[c]);
    trace["text"] = std::move(texts);
  }
  return trace;
}

Figure prediction_trace(const FramePredictor& p, const std::vector<double>& points,
                        const std::vector<double>& predicted) {
  return {{"type", "scatter"},
          {"name", p.name + (p.numeric() ? " fit" : " predicted")},
          {"x", numbers_json(points)},
          {"y", numbers_json(predicted)},
          // A one-point line would not show, so a predictor that never varies gets a marker.
          {"mode", p.numeric() && points.size() > 1 ? "lines" : "lines+markers"},
          {"line", {{"width", 2}}},
          {"showlegend", false}};
}

}  // namespace

TypedFigure PLotDesigner::multi_regression_scatter_plot(const Column& outcome, const std::string& outcome_name,
                                                        const std::vector<Column>& predictors,
                                                        const std::vector<std::string>& predictor_names,
                                                        FigureSize size) {
  if (!outcome.is_numeric()) throw std::invalid_argument(fmt::format("{} is not numeric", outcome_name));
  const ModelFrame frame = model_frame(outcome, outcome_name, natural_inputs(predictors, predictor_names));
  const std::vector<double> y = frame.outcome.numbers();
  const Eigen::VectorXd coefficients = least_squares(frame_design(frame), outcome_vector(frame)).coefficients;

  Figure figure = new_figure(fmt::format("Multiple Regression Plots: {} vs Predictors", outcome_name));
  add_panel_axes(figure, predictor_names, true);
  for (size_t i = 0; i < frame.predictors.size(); ++i) {
    const FramePredictor& p = frame.predictors[i];
    const std::vector<double> points = prediction_points(p);
    const std::vector<double> predicted = as_vector(panel_design(frame, i, points) * coefficients);

    Figure data = data_trace(p, y), fit = prediction_trace(p, points, predicted);
    place_on_panel(data, i);
    place_on_panel(fit, i);
    figure["data"].push_back(std::move(data));
    figure["data"].push_back(std::move(fit));

    Figure& layout = figure["layout"];
    layout[panel_axis_key('y', i)]["title"]["text"] = outcome_name;
    if (!p.numeric()) {
      layout[panel_axis_key('x', i)]["tickvals"] = numbers_json(points);
      layout[panel_axis_key('x', i)]["ticktext"] = p.category_texts;
    }
  }
  apply_base_style(figure, size);
  return {std::move(figure), std::string(PlotTypes::MULTI_REG_SCATTER)};
}

}  // namespace morvane
