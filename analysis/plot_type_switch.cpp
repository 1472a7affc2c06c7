/*
 * Offers the figure types a label can change to and rebuilds a figure from what its owner stores.
 * A variable's figure needs just its column and name. An analysis draws on its contingency table,
 * its saved survival curves, its group statistics or the raw columns, depending on the label. An
 * unknown label yields nothing, whereas known labels whose required data is absent throw, so a
 * caller can tell the two apart.
 */
#include "analysis/plot_type_switch.h"

#include <array>
#include <stdexcept>
#include <variant>

#include "analysis/kmf_dict.h"
#include "data/classify.h"
#include "plots/plot_designer.h"

namespace morvane {

namespace {

using P = PlotTypes;

const std::vector<std::vector<std::string_view>>& families() {
  // The order within a family is the order in which the labels are offered. A label belongs in one
  // family only, because the search stops at the first match.
  static const std::vector<std::vector<std::string_view>> all = {
      {P::DESC_AREA, P::DESC_BOX, P::DESC_HIST},
      {P::CATEG_BAR, P::CATEG_PIE},
      {P::TIME_AREA, P::TIME_HIST},
      {P::STACK_BAR_PERCENT, P::STACK_BAR_ABSOLUTE, P::GROUP_BAR_ABSOLUTE},
      {P::MEAN_BAR, P::MEAN_LINE, P::MEAN_ERROR_BARS},
      {P::MULTI_BOX, P::MULTI_VIOLIN, P::MULTI_HIST_PLOT, P::MULTI_DIST_PLOT},
      {P::KAPLAN_MEIER, P::KAPLAN_MEIER_REVERSE}};
  return all;
}

bool is_one_of(const std::string& label, std::initializer_list<std::string_view> labels) {
  for (auto l : labels)
    if (label == l) return true;
  return false;
}

// An empty item, a null variable, a list and a number are all refused with the same exception.
const Statvar& variable_item(const std::optional<AnalysisItem>& item) {
  if (item) {
    if (const auto* v = std::get_if<StatvarPtr>(&*item); v && *v) return **v;
  }
  throw std::invalid_argument("The analysis has no second variable.");
}

// Returns a reference into the owner's optional, so the owner has to outlive its use.
template <typename T>
const T& required(const std::optional<T>& field, const char* what) {
  if (!field) throw std::invalid_argument(std::string("The analysis has no ") + what + ".");
  return *field;
}

}  // namespace

std::vector<std::string> plot_type_family(const std::string& label) {
  for (const auto& family : families()) {
    for (auto member : family)
      if (label == member) return {family.begin(), family.end()};
  }
  return {label};
}

// The builders for a single variable share one signature, so a table from label to function
// pointer is enough. Labels drawn from an analysis are not in it and give nothing.
std::optional<TypedFigure> rebuild_figure(const Statvar& owner, const std::string& label, FigureSize size) {
  using Builder = TypedFigure (*)(const Column&, const std::string&, FigureSize);
  static const std::array<std::pair<std::string_view, Builder>, 7> builders = {{
      {P::DESC_HIST, &PLotDesigner::desc_histogram},
      {P::DESC_AREA, &PLotDesigner::desc_area_plot},
      {P::DESC_BOX, &PLotDesigner::desc_boxplot},
      {P::TIME_AREA, &PLotDesigner::time_area_plot},
      {P::TIME_HIST, &PLotDesigner::time_hist_plot},
      {P::CATEG_BAR, &PLotDesigner::category_bar_plot},
      {P::CATEG_PIE, &PLotDesigner::category_pie_plot},
  }};
  for (const auto& [name, build] : builders)
    if (label == name) return build(owner.data, owner.name, size);
  return std::nullopt;
}

std::optional<TypedFigure> rebuild_figure(const StatAnalysis& owner, const std::string& label, FigureSize size) {
  if (is_one_of(label, {P::STACK_BAR_PERCENT, P::STACK_BAR_ABSOLUTE, P::GROUP_BAR_ABSOLUTE})) {
    // An absent first variable leaves its name empty here, while an absent second one throws on
    // the next line.
    const std::string first = owner.v1 ? owner.v1->name : std::string();
    const std::string second = variable_item(owner.v2).name;
    const DataTable& table = required(owner.contingency_table, "contingency table");
    if (label == P::STACK_BAR_PERCENT) return PLotDesigner::stack_bar_plot_percent(first, second, table, size);
    if (label == P::STACK_BAR_ABSOLUTE) return PLotDesigner::stack_bar_plot_absolute(first, second, table, size);
    return PLotDesigner::group_bar_plot_absolute(first, second, table, size);
  }
  if (is_one_of(label, {P::KAPLAN_MEIER, P::KAPLAN_MEIER_REVERSE})) {
    // The curves are read back from the stored JSON, so nothing is fitted again. JSON of another
    // shape throws here.
    const FittedCurves curves = curves_from_kmf_dict(required(owner.kmf_dict, "survival curves"));
    if (label == P::KAPLAN_MEIER) return PLotDesigner::kaplan_meier_plot(curves, size);
    return PLotDesigner::kaplan_meier_reverse_plot(curves, size);
  }
  const bool means = is_one_of(label, {P::MEAN_BAR, P::MEAN_ERROR_BARS, P::MEAN_LINE});
  const bool distributions = is_one_of(label, {P::MULTI_BOX, P::MULTI_VIOLIN, P::MULTI_HIST_PLOT, P::MULTI_DIST_PLOT});
  // Unknown labels leave before the variables are checked; otherwise they would throw for an
  // analysis without variables instead of returning nothing.
  if (!means && !distributions) return std::nullopt;

  if (!owner.v1) throw std::invalid_argument("The analysis has no first variable.");
  const Statvar& first = *owner.v1;
  const Statvar& second = variable_item(owner.v2);
  // The analysis drew its figure with the continuous variable as the measured one.
  const bool first_measured = first.type == kContinuous;
  // Mirrors the swap in run_compile: with a continuous first variable and a binary second one, the
  // second groups and the first is measured. In any other case the first variable groups.
  const Statvar& grouping = first_measured ? second : first;
  const Statvar& measured = first_measured ? first : second;
  if (means) {
    const auto& rows = required(owner.group_statistics, "group statistics");
    // The stored rows are a variant, and the three mean plots take only the one-factor form.
    const auto* one_factor = std::get_if<GroupStatistics>(&rows);
    if (!one_factor) throw std::invalid_argument("The group statistics have two factors.");
    if (label == P::MEAN_BAR) return PLotDesigner::mean_bar(grouping.name, measured.name, *one_factor, size);
    if (label == P::MEAN_LINE) return PLotDesigner::mean_line(grouping.name, measured.name, *one_factor, size);
    return PLotDesigner::mean_error_bars(grouping.name, measured.name, *one_factor, size);
  }
  if (label == P::MULTI_BOX)
    return PLotDesigner::multi_boxplot(grouping.data, grouping.name, measured.data, measured.name, size);
  if (label == P::MULTI_VIOLIN)
    return PLotDesigner::multi_violin(grouping.data, grouping.name, measured.data, measured.name, size);
  if (label == P::MULTI_HIST_PLOT)
    return PLotDesigner::multi_hist_plot(grouping.data, grouping.name, measured.data, measured.name, size);
  // Only MULTI_DIST_PLOT is left at this point, so a label added to the list above needs its own
  // branch before this line.
  return PLotDesigner::multi_dist_plot(grouping.data, grouping.name, measured.data, measured.name, size);
}

std::vector<double> whisker_values(const GroupStatisticsRows& rows, WhiskerKind kind) {
  std::vector<double> out;
  // The generic lambda serves each row type the variant can hold, so every type needs mean,
  // ci_high, sd and se. For Ci95 only the upper half is measured: a mean of 10 with a ci_high of
  // 12.5 gives 2.5.
  std::visit(
      [&](const auto& list) {
        for (const auto& row : list) {
          switch (kind) {
            case WhiskerKind::Ci95: out.push_back(row.ci_high - row.mean); break;
            case WhiskerKind::StdDev: out.push_back(row.sd); break;
            case WhiskerKind::StdErr: out.push_back(row.se); break;
          }
        }
      },
      rows);
  return out;
}

}  // namespace morvane
