// An analysis of covariance drawn as points per group and the model's parallel lines: the
// dependent variable against the covariate, one common slope, one level per group.

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "plots/figure_style.h"
#include "plots/json_values.h"
#include "plots/linear_trend.h"
#include "plots/model_frame.h"
#include "plots/plot_designer.h"
#include "stats/statistical_functions/least_squares.h"

namespace morvane {

namespace {

constexpr int FIT_POINTS = 100;

// The covariate and dependent values of the rows of group j.
struct GroupRows {
  std::vector<double> covariate, dependent;
};

// Relies on the predictor order set in group_scatter_plot: the group is predictor 0 and the
// covariate predictor 1. `dependent` must be indexed by frame row, like the codes and values.
GroupRows group_rows(const ModelFrame& frame, const std::vector<double>& dependent, uint32_t j) {
  const FramePredictor& group = frame.predictors[0];
  GroupRows out;
  for (size_t r = 0; r < frame.rows(); ++r) {
    // A row's code is the index of its group in category_texts, so comparing with j picks the rows
    // of the group named there.
    if (group.codes[r] != j) continue;
    out.covariate.push_back(frame.predictors[1].values[r]);
    out.dependent.push_back(dependent[r]);
  }
  return out;
}

}  // namespace

TypedFigure PLotDesigner::group_scatter_plot(const Column& group, const std::string& group_name,
                                             const Column& dependent, const std::string& dependent_name,
                                             const Column& covariate, const std::string& covariate_name,
                                             FigureSize size) {
  if (!dependent.is_numeric()) throw std::invalid_argument(fmt::format("{} is not numeric", dependent_name));
  const ModelFrame frame = model_frame(dependent, dependent_name,
                                       {{&group, group_name, PredictorKind::Categorical},
                                        {&covariate, covariate_name, PredictorKind::Numeric}});
  // One fit over the rows of all groups together gives the shared slope; fitting inside the loop
  // below would give each group its own.
  const Eigen::VectorXd coefficients = least_squares(frame_design(frame), outcome_vector(frame)).coefficients;
  const std::vector<double> y = frame.outcome.numbers();

  Figure figure = new_figure(
      fmt::format("Scatter Plot: {} vs {} by {}", dependent_name, covariate_name, group_name));
  const auto& groups = frame.predictors[0].category_texts;
  for (uint32_t j = 0; j < groups.size(); ++j) {
    const GroupRows rows = group_rows(frame, y, j);
    // minmax_element returns iterators into rows.covariate, so group j needs at least one row in
    // the frame before they can be dereferenced.
    const auto [low, high] = std::minmax_element(rows.covariate.begin(), rows.covariate.end());
    // Each line spans only the covariate range of its own group: a group observed from 25 to 61
    // gets 100 points between these values.
    const std::vector<double> grid = even_grid(*low, *high, FIT_POINTS);
    // The values follow the frame's predictor order, group code first and covariate second, to
    // match the coefficients. The round brackets matter: they make a vector of grid.size() copies
    // of j, where braces would make one of two elements.
    const Eigen::VectorXd fit =
        design_at(frame, {std::vector<double>(grid.size(), j), grid}) * coefficients;
    // Each group adds its points and then its line, so group j owns traces 2j and 2j + 1.
    figure["data"].push_back({{"type", "scatter"},
                              {"name", groups[j] + " (data)"},
                              {"x", numbers_json(rows.covariate)},
                              {"y", numbers_json(rows.dependent)},
                              {"mode", "markers"},
                              {"marker", {{"size", 7}}}});
    // Eigen stores the vector contiguously, so the two pointers serve as a range from which the y
    // values are copied.
    figure["data"].push_back({{"type", "scatter"},
                              {"name", groups[j] + " (fit)"},
                              {"x", numbers_json(grid)},
                              {"y", numbers_json({fit.data(), fit.data() + fit.size()})},
                              {"mode", "lines"},
                              {"line", {{"width", 2}}}});
  }
  Figure& layout = figure["layout"];
  layout["xaxis"]["title"]["text"] = covariate_name;
  layout["yaxis"]["title"]["text"] = dependent_name;
  apply_standard_style(figure, size);
  return {std::move(figure), std::string(PlotTypes::GROUP_SCATTER)};
}

}  // namespace morvane
