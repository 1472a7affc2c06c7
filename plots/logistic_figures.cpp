// Logistic and multinomial regressions drawn one predictor at a time: the predicted
// probability along each predictor (a line) or per category (bars), the other predictors
// held at a typical value.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

#include "plots/categories.h"
#include "plots/figure_style.h"
#include "plots/json_values.h"
#include "plots/linear_trend.h"
#include "plots/model_frame.h"
#include "plots/plot_designer.h"
#include "plots/predictor_panels.h"
#include "stats/statistical_functions/logistic_model.h"
#include "stats/statistical_functions/value_order.h"

namespace morvane {

namespace {

// Grid points per fitted line; more make the curve smoother and the figure larger.
constexpr int FIT_POINTS = 100;
constexpr const char* BINARY_MESSAGE = "Dependent variable must be binary (two categories).";
constexpr const char* MULTINOMIAL_MESSAGE =
    "Dependent variable must have three or more categories for multinomial regression.";

// Each row's position among the column's distinct values in ascending order.
struct ClassCodes {
  std::vector<int> codes;
  int classes = 0;
};

// Numbers the outcome's distinct values from 0 in ascending order and writes each row's number: b,
// a, c, a becomes 1, 0, 2, 0 with classes = 3. Rows keep their order, so the codes line up with
// the rows of the design. The outcome must hold no missing values, as at() throws for a value that
// is not among the distinct ones.
ClassCodes class_codes(const Column& outcome) {
  const std::vector<Value> classes = distinct_values(outcome, CategoryOrder::Ascending);
  // Looked up with ValueOrder, which lets values of the variant type serve as keys.
  std::map<Value, int, ValueOrder> code;
  for (size_t k = 0; k < classes.size(); ++k) code.emplace(classes[k], static_cast<int>(k));
  ClassCodes out{{}, static_cast<int>(classes.size())};
  for (size_t r = 0; r < outcome.size(); ++r) out.codes.push_back(code.at(outcome.at(r)));
  return out;
}

// Texts (and other values that are no numbers) become 0 and 1 in ascending order, and so do
// numbers of two other values (1 = censored, 2 = dead), as the regression itself codes them;
// 0 and 1 stay as they are. Either way both codes must occur.
std::vector<double> binary_codes(const Column& outcome) {
  std::vector<double> y;
  if (outcome.is_numeric()) {
    y = outcome.numbers();
    // A sorted copy serves to find the distinct values; y itself must keep the row order.
    std::vector<double> values = y;
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    // The larger of the two values becomes 1: codes 1 and 2 turn into 0 and 1, while 0 and 1 map
    // to themselves. With any other number of distinct values y is left as it is, and the checks
    // below decide.
    if (values.size() == 2 && std::isfinite(values[0]) && std::isfinite(values[1]))
      for (double& v : y) v = v == values[1] ? 1.0 : 0.0;
  } else {
    const ClassCodes c = class_codes(outcome);
    if (c.classes != 2) throw std::invalid_argument(BINARY_MESSAGE);
    y.assign(c.codes.begin(), c.codes.end());
  }
  // These checks turn away what was not recoded: 1, 2, 3 fails the first, and a column of only
  // ones passes it but fails the second.
  const bool zero_one = std::all_of(y.begin(), y.end(), [](double v) { return v == 0 || v == 1; });
  const bool both = std::count(y.begin(), y.end(), 0.0) > 0 && std::count(y.begin(), y.end(), 1.0) > 0;
  if (!zero_one || !both) throw std::invalid_argument(BINARY_MESSAGE);
  return y;
}

// What differs between the binary and the multinomial figure.
struct ProbabilityModel {
  // Rows of the design -> one column per probability series drawn.
  std::function<Eigen::MatrixXd(const Eigen::MatrixXd&)> probabilities;
  // The trace name of series s on a predictor's panel.
  std::function<std::string(const FramePredictor&, size_t)> series_name;
  // The observations on a numeric predictor's panel.
  std::function<Figure(const FramePredictor&)> data_trace;
};

// Copies one probability series out of the matrix, as numbers_json takes a vector.
std::vector<double> column_of(const Eigen::MatrixXd& m, Eigen::Index c) {
  std::vector<double> out(static_cast<size_t>(m.rows()));
  for (Eigen::Index r = 0; r < m.rows(); ++r) out[static_cast<size_t>(r)] = m(r, c);
  return out;
}

// Draws predictor i as lines: an even grid over its observed range goes through panel_design,
// which makes design rows for those values, and the model returns one column of probabilities per
// line. Row r of that result belongs to points[r].
void add_numeric_panel(Figure& figure, const ModelFrame& frame, size_t i, const ProbabilityModel& model) {
  const FramePredictor& p = frame.predictors[i];
  // Dereferencing these needs at least one observed value.
  const auto [low, high] = std::minmax_element(p.values.begin(), p.values.end());
  const std::vector<double> points = even_grid(*low, *high, FIT_POINTS);
  const Eigen::MatrixXd probabilities = model.probabilities(panel_design(frame, i, points));
  // The observations go in ahead of the lines, so that the lines are drawn over the markers.
  Figure data = model.data_trace(p);
  place_on_panel(data, i);
  figure["data"].push_back(std::move(data));
  for (Eigen::Index s = 0; s < probabilities.cols(); ++s) {
    Figure line = {{"type", "scatter"},
                   {"name", model.series_name(p, static_cast<size_t>(s))},
                   {"x", numbers_json(points)},
                   {"y", numbers_json(column_of(probabilities, s))},
                   {"mode", "lines"},
                   {"line", {{"width", 2}}}};
    place_on_panel(line, i);
    figure["data"].push_back(std::move(line));
  }
}

// The counterpart of add_numeric_panel for a predictor with categories: one bar per category and
// series, and no trace of observations.
void add_categorical_panel(Figure& figure, const ModelFrame& frame, size_t i, const ProbabilityModel& model) {
  const FramePredictor& p = frame.predictors[i];
  std::vector<double> positions(p.categories.size());
  // panel_design takes numbers, so a category is passed as its position: three categories give 0,
  // 1, 2. The probabilities come back in that order and so match category_texts.
  for (size_t j = 0; j < positions.size(); ++j) positions[j] = static_cast<double>(j);
  const Eigen::MatrixXd probabilities = model.probabilities(panel_design(frame, i, positions));
  for (Eigen::Index s = 0; s < probabilities.cols(); ++s) {
    Figure bars = {{"type", "bar"},
                   {"name", model.series_name(p, static_cast<size_t>(s))},
                   {"x", p.category_texts},
                   {"y", numbers_json(column_of(probabilities, s))},
                   {"marker", {{"line", {{"color", "black"}, {"width", 1}}}}}};
    place_on_panel(bars, i);
    figure["data"].push_back(std::move(bars));
  }
  // Gives the axis the category texts in the same order as the bars.
  set_category_axis(figure["layout"][panel_axis_key('x', i)], p.category_texts);
}

// Shared by both regressions; what differs comes in through model. The index i ties a predictor to
// its panel: the traces, the axis titles and the axis styling all use it, so names must follow the
// order of the frame's predictors.
TypedFigure probability_figure(const std::string& title, const ModelFrame& frame, const ProbabilityModel& model,
                               const std::vector<std::string>& names, FigureSize size, std::string_view fig_type) {
  Figure figure = new_figure(title);
  add_panel_axes(figure, names, false);
  // Numeric and categorical predictors can be mixed in one figure, each panel choosing its own
  // form.
  for (size_t i = 0; i < frame.predictors.size(); ++i) {
    if (frame.predictors[i].numeric()) add_numeric_panel(figure, frame, i, model);
    else add_categorical_panel(figure, frame, i, model);
    Figure& y_axis = figure["layout"][panel_axis_key('y', i)];
    y_axis["title"]["text"] = "Predicted Probability";
    // A fixed range for probabilities, which makes the panels comparable by eye.
    y_axis["range"] = {0, 1};
  }
  apply_base_style(figure, size);
  // A pass of its own after the base style, when the axes of all panels exist.
  for (size_t i = 0; i < frame.predictors.size(); ++i) {
    style_axis(figure, panel_axis_key('x', i));
    style_axis(figure, panel_axis_key('y', i));
  }
  return {std::move(figure), std::string(fig_type)};
}

}  // namespace

// Fits one model with all predictors together and then draws each predictor's panel from the same
// coefficients. The outcome is coded from the frame, not from the column passed in, so that it has
// the same rows as the design.
TypedFigure PLotDesigner::multi_logregression_scatter_plot(const Column& outcome, const std::string& outcome_name,
                                                           const std::vector<Column>& predictors,
                                                           const std::vector<std::string>& predictor_names,
                                                           FigureSize size) {
  const ModelFrame frame = model_frame(outcome, outcome_name, natural_inputs(predictors, predictor_names));
  const std::vector<double> y = binary_codes(frame.outcome);
  // The map lends y to the fit without copying it, so y must stay alive and unchanged during the
  // call.
  const Eigen::VectorXd coefficients =
      fit_logistic(frame_design(frame), Eigen::Map<const Eigen::VectorXd>(y.data(), static_cast<Eigen::Index>(y.size())))
          .coefficients;
  // The functions hold references to coefficients and y, so the model must not outlive this
  // method; probability_figure uses it only during the call. The return type is spelled out so
  // that the probabilities arrive as a matrix, whose columns the panels loop over. There is one
  // series, hence the unused index in the name.
  const ProbabilityModel model{
      [&](const Eigen::MatrixXd& design) -> Eigen::MatrixXd { return logistic_probabilities(design, coefficients); },
      [](const FramePredictor& p, size_t) { return p.name + (p.numeric() ? " fit" : " predicted"); },
      [&](const FramePredictor& p) -> Figure {
        // The markers use the 0 and 1 codes, so they lie on the bottom and top edges of the
        // probability axis, whatever the outcome's own values are.
        return {{"type", "scatter"},
                {"name", p.name + " data"},
                {"x", numbers_json(p.values)},
                {"y", numbers_json(y)},
                {"mode", "markers"},
                {"marker", {{"size", 6}, {"opacity", 0.5}}}};
      }};
  return probability_figure(fmt::format("Logistic Regression Probability Plots: {} vs Predictors", outcome_name),
                            frame, model, predictor_names, size, PlotTypes::MULTI_LOGREG_SCATTER);
}

// Follows the same path as the binary figure, but with a series per column of the probability
// matrix, so a numeric panel holds several lines and a categorical one several bars per category.
TypedFigure PLotDesigner::multi_multilogression_scatter_plot(const Column& outcome, const std::string& outcome_name,
                                                             const std::vector<Column>& predictors,
                                                             const std::vector<std::string>& predictor_names,
                                                             FigureSize size) {
  const ModelFrame frame = model_frame(outcome, outcome_name, natural_inputs(predictors, predictor_names));
  const ClassCodes classes = class_codes(frame.outcome);
  // Checked on the frame's outcome before fitting: two classes belong to the binary figure.
  if (classes.classes < 3) throw std::invalid_argument(MULTINOMIAL_MESSAGE);
  // The fit gets the codes 0 to classes - 1 along with their number.
  const Eigen::MatrixXd coefficients = fit_multinomial(frame_design(frame), classes.codes, classes.classes).coefficients;
  const ProbabilityModel model{
      [&](const Eigen::MatrixXd& design) { return multinomial_probabilities(design, coefficients); },
      [](const FramePredictor& p, size_t code) { return fmt::format("{} - {}", p.name, code); },
      [](const FramePredictor& p) -> Figure {
        // With several classes an observation has no single height on a probability axis, so the
        // markers all stand at 0 and show only where the predictor was observed. They are small,
        // gray and absent from the legend.
        return {{"type", "scatter"},
                {"name", p.name + " data"},
                {"x", numbers_json(p.values)},
                {"y", numbers_json(std::vector<double>(p.values.size(), 0.0))},
                {"mode", "markers"},
                {"marker", {{"size", 4}, {"opacity", 0.3}, {"color", "gray"}}},
                {"showlegend", false}};
      }};
  TypedFigure figure = probability_figure(
      fmt::format("Multinomial Logistic Regression Probability Plots: {} vs Predictors", outcome_name), frame, model,
      predictor_names, size, PlotTypes::MULTI_MULTI_LOGREG_SCATTER);
  figure.figure["layout"]["barmode"] = "group";  // the classes' bars of one category side by side
  return figure;
}

}  // namespace morvane
