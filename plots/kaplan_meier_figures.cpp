// Fitted Kaplan-Meier curves: per curve the survival line, its 95 % band and crosses at the
// censoring times; the reversed form draws 1 - S (the cumulative share with the event).

#include <fmt/format.h>

#include <stdexcept>

#include "plots/figure_style.h"
#include "plots/json_values.h"
#include "plots/palette.h"
#include "plots/plot_designer.h"

namespace morvane {

namespace {

// Which quantity the y values hold. One Scale is handed to the line, the band and the crosses of a
// curve, so that they flip together.
enum class Scale { Survival, Reversed };

double shown(double p, Scale scale) { return scale == Scale::Reversed ? 1 - p : p; }

std::vector<double> shown(const std::vector<double>& ps, Scale scale) {
  std::vector<double> out;
  for (double p : ps) out.push_back(shown(p, scale));
  return out;
}

// "rgb(r, g, b)" as "rgba(r, g, b, a)".
std::string with_alpha(const std::string& rgb, double alpha) {
  // Cuts off the four characters of "rgb(" and the closing bracket: "rgb(1, 2, 3)" has 12
  // characters, so 7 are kept and alpha 0.2 gives "rgba(1, 2, 3, 0.2)". The text must have exactly
  // that form.
  return "rgba(" + rgb.substr(4, rgb.size() - 5) + ", " + fmt::format("{}", alpha) + ")";
}

// One closed shape: along the upper limits, then back along the lower ones.
Figure band_trace(const KaplanMeierCurve& curve, size_t i, Scale scale) {
  // The upper limits run forward in time and the lower ones backward, so the outline never crosses
  // over itself to start its second half. Times 1, 2 become x = 1, 2, 2, 1. Reversed, the upper
  // limits are drawn as the lower edge (0.9 becomes 0.1), but the outline closes in the same way.
  std::vector<double> x = curve.timeline, y = shown(curve.upper, scale);
  x.insert(x.end(), curve.timeline.rbegin(), curve.timeline.rend());
  const std::vector<double> lower = shown(curve.lower, scale);
  y.insert(y.end(), lower.rbegin(), lower.rend());
  return {{"type", "scatter"},
          {"name", "95% CI: " + curve.label},
          {"x", numbers_json(x)},
          {"y", numbers_json(y)},
          {"mode", "lines"},
          {"fill", "toself"},
          {"fillcolor", with_alpha(palette_color(i), 0.2)},
          {"line", {{"width", 0}}}};
}

// Row k of the event table belongs to timeline[k], so the two must run in parallel. Times at which
// nobody was censored get no cross, and a curve without censoring yields a trace with empty lists.
Figure censored_trace(const KaplanMeierCurve& curve, size_t i, Scale scale) {
  std::vector<double> times, ps;
  for (size_t k = 0; k < curve.event_table.size(); ++k) {
    if (curve.event_table[k].censored == 0) continue;
    times.push_back(curve.timeline[k]);
    // The height is looked up on the curve at that time and put on the same scale as the line, so
    // that the cross sits on it.
    ps.push_back(shown(curve.survival_at(curve.timeline[k]), scale));
  }
  return {{"type", "scatter"},
          {"name", "Censored: " + curve.label},
          {"x", numbers_json(times)},
          {"y", numbers_json(ps)},
          {"mode", "markers"},
          {"marker", {{"symbol", "cross"}, {"size", 8}, {"color", palette_color(i)}}}};
}

// Builds both public figures; scale decides the plotted values, the titles and the figure type.
// Each curve adds three traces in a fixed order (line, band, crosses), so curve i owns the data
// entries 3i to 3i + 2.
TypedFigure kaplan_meier_figure(const FittedCurves& curves, FigureSize size, Scale scale) {
  if (curves.empty()) throw std::invalid_argument("There are no fitted survival curves to draw");
  const bool reversed = scale == Scale::Reversed;
  Figure figure = new_figure(reversed ? "Reversed Kaplan-Meier Survival Curve" : "Kaplan-Meier Survival Curve");
  for (size_t i = 0; i < curves.size(); ++i) {
    const KaplanMeierCurve& curve = curves[i];
    figure["data"].push_back({{"type", "scatter"},
                              {"name", "Survival: " + curve.label},
                              {"x", numbers_json(curve.timeline)},
                              {"y", numbers_json(shown(curve.survival, scale))},
                              {"mode", "lines"},
                              {"line", {{"color", palette_color(i)}, {"width", 2}}}});
    // The same i goes to palette_color in all three traces, which gives a curve's line, band and
    // crosses one colour.
    figure["data"].push_back(band_trace(curve, i, scale));
    figure["data"].push_back(censored_trace(curve, i, scale));
  }
  Figure& layout = figure["layout"];
  layout["xaxis"]["title"]["text"] = "Time";
  layout["yaxis"]["title"]["text"] = reversed ? "Reversed Survival Probability" : "Survival Probability";
  layout["paper_bgcolor"] = "white";  // the white theme; the plot area is white in the standard style
  apply_standard_style(figure, size);
  return {std::move(figure),
          std::string(reversed ? PlotTypes::KAPLAN_MEIER_REVERSE : PlotTypes::KAPLAN_MEIER)};
}

}  // namespace

TypedFigure PLotDesigner::kaplan_meier_plot(const FittedCurves& curves, FigureSize size) {
  return kaplan_meier_figure(curves, size, Scale::Survival);
}

TypedFigure PLotDesigner::kaplan_meier_reverse_plot(const FittedCurves& curves, FigureSize size) {
  return kaplan_meier_figure(curves, size, Scale::Reversed);
}

}  // namespace morvane
