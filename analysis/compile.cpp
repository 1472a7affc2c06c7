// The automatic choice of a test from the types of two variables.

#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "app/global_settings.h"

#include "plots/plot_designer.h"
#include "plots/plot_types.h"
#include "analysis/failure_log.h"
#include "analysis/statanalysis.h"
#include "stats/statistical_functions/anova_analysis.h"
#include "stats/statistical_functions/chi_squared_analysis.h"
#include "stats/statistical_functions/correlations.h"
#include "stats/statistical_functions/kruskal_wallis_analysis.h"
#include "stats/statistical_functions/two_group.h"

namespace morvane {
namespace {

// A missing or non-boolean flag counts as not normal, which sends the callers to the rank tests.
// The contains check must stay first, because operator[] on a const JSON object requires the key
// to exist.
bool is_normal(const Statvar& v) {
  return v.descriptives.contains("normal_distribution") && v.descriptives["normal_distribution"].is_boolean() &&
         v.descriptives["normal_distribution"].get<bool>();
}

bool is_grouping(const Statvar& v) { return v.type == kCategorical || v.type == kBinary; }

// True when the column's present cells all hold one value: a pass, no copy or sort.
bool single_valued(const Column& c) {
  std::optional<size_t> first;
  for (size_t i = 0; i < c.size(); ++i) {
    if (c.is_missing(i)) continue;
    if (!first) first = i;
    else if (c.kind() == ValueKind::Text ? c.text(i) != c.text(*first) : c.number(i) != c.number(*first)) return false;
  }
  // A column whose cells are all missing gives false, so run_compile does not report it as having
  // one distinct value.
  return first.has_value();
}

void store(StatAnalysis& a, const TestResult& r) { a.store(r); }

// Clears the pairwise table when the result has none, so the analysis never shows a table that
// belongs to another result.
void store_kgroup(StatAnalysis& a, const KGroupResult& r) {
  store(a, r);
  if (r.pairwise_table) a.pairwise_table = *r.pairwise_table;
  else a.pairwise_table.reset();
  a.pairwise_test = r.pairwise_title;
}

struct Runner {
  StatAnalysis& a;
  FigureSize size;
  StatAnalysis::Drawing drawing;

  bool chi_squared(const Statvar& x, const Statvar& y) {
    const auto r = chi_squared_analysis(x.data, x.name, y.data, y.name);
    store(a, r);
    a.contingency_table = r.contingency_table;
    // The contingency table is dereferenced only after success; a failed test keeps its texts but
    // gets no figure.
    if (r.success)
      draw(PlotTypes::STACK_BAR_PERCENT,
           [&] { return PLotDesigner::stack_bar_plot_percent(x.name, y.name, *r.contingency_table, size); });
    return finish(TEST_CHISQUARE);
  }

  // The group variable comes first, whichever side of the pair it stood on. The normality flag of
  // the whole outcome column, not of each group, decides between the t-test and Mann-Whitney.
  bool two_groups(const Statvar& group, const Statvar& outcome) {
    if (is_normal(outcome)) {
      const auto r = t_test_analysis_with_ci(group.data, group.name, outcome.data, outcome.name);
      store(a, r);
      store_groups(r.group_statistics);
      return finish_with_means(group, outcome, TEST_TTEST);
    }
    store(a, mann_whitney_analysis(group.data, group.name, outcome.data, outcome.name));
    return finish_with_boxes(group, outcome, TEST_MANNWHITNEYUTEST);
  }

  bool k_groups(const Statvar& group, const Statvar& outcome) {
    if (is_normal(outcome)) {
      const auto r = anova_analysis(group.data, group.name, outcome.data, outcome.name);
      store_kgroup(a, r);
      // Must run before finish_with_means, whose figure reads the group statistics from the
      // analysis and not from the result.
      store_groups(r.group_statistics);
      return finish_with_means(group, outcome, TEST_ANOVA);
    }
    store_kgroup(a, kruskal_wallis_analysis_with_pairwise(group.data, group.name, outcome.data, outcome.name));
    return finish_with_boxes(group, outcome, TEST_KRUSKALWALLIS);
  }

  void store_groups(const std::optional<GroupStatistics>& rows) {
    if (rows) a.group_statistics = *rows;
    else a.group_statistics.reset();
  }

  // Tests of means draw the group means; rank tests draw the distributions.
  bool finish_with_means(const Statvar& group, const Statvar& outcome, const std::string& name) {
    if (a.success)
      draw(PlotTypes::MEAN_BAR, [&] {
        return PLotDesigner::mean_bar(group.name, outcome.name, std::get<GroupStatistics>(*a.group_statistics), size);
      });
    return finish(name);
  }

  bool finish_with_boxes(const Statvar& group, const Statvar& outcome, const std::string& name) {
    if (a.success)
      draw(PlotTypes::MULTI_BOX,
           [&] { return PLotDesigner::multi_boxplot(group.data, group.name, outcome.data, outcome.name, size); });
    return finish(name);
  }

  // Correlations take the second variable first; the scatter plot the first.
  bool correlation(const Statvar& x, const Statvar& y) {
    // One variable that is not normal is enough to choose Spearman; Pearson needs both.
    const bool pearson = is_normal(x) && is_normal(y);
    store(a, pearson ? pearson_correlation(y.data, y.name, x.data, x.name)
                     : spearman_correlation(y.data, y.name, x.data, x.name));
    if (a.success)
      draw(PlotTypes::SCATTER_LINE,
           [&] { return PLotDesigner::scatter_plot_with_line(x.data, x.name, y.data, y.name, size); });
    return finish(pearson ? TEST_PEARSONCORRELATION : TEST_SPEARMANCORRELATION);
  }

  // `plot_type` is what `build` names its figure; a run without figures names it alone.
  template <class Build>
  void draw(std::string_view plot_type, Build build) {
    // Returns before build is called, so the cost of the figure is saved while the analysis still
    // knows which type of figure belongs to it.
    if (drawing == StatAnalysis::Drawing::numbers_only) {
      a.fig_type = std::string(plot_type);
      return;
    }
    TypedFigure built = build();
    a.figure = std::move(built.figure);
    a.fig_type = std::move(built.fig_type);
  }

  // The test name is recorded for a failed test too, so a failure still tells which test was
  // chosen.
  bool finish(const std::string& name) {
    a.test = name;
    return a.success;
  }
};

}  // namespace

int StatAnalysis::figure_height(double width, double aspect_ratio) {
  // Cuts the fraction off instead of rounding: a width of 333 at a ratio of 0.5 gives 166, not
  // 167.
  return static_cast<int>(std::trunc(width * aspect_ratio));
}

// Replaces the whole object by a fresh one, so a field added to the class is reset without a
// change here. Whatever must survive a new run has to be saved first, as the input items and the
// derived-predictor choice are.
void StatAnalysis::reset_results() {
  const std::vector<AnalysisItem> items = std::move(statvars);
  const bool keep_derived = keep_derived_predictors;
  *this = StatAnalysis(items);
  keep_derived_predictors = keep_derived;
}

// Builds the seed from the global seed, the test name and the inputs in their order, so the same
// analysis gets the same seed regardless of what ran before it. A null variable contributes an
// empty name, and a number contributes its text.
random_source::SeedScope StatAnalysis::seed_scope(std::string_view test_name) const {
  std::vector<std::string> names;
  for (const auto& item : statvars) {
    if (const auto* v = std::get_if<StatvarPtr>(&item)) names.push_back(*v ? (*v)->name : "");
    else if (const auto* list = std::get_if<std::vector<StatvarPtr>>(&item))
      for (const auto& v : *list) names.push_back(v ? v->name : "");
    else names.push_back(fmt::format("{}", std::get<double>(item)));
  }
  // The views point into the strings of names, so that vector must be complete by now; a later
  // push_back could move the strings and leave the views dangling.
  std::vector<std::string_view> parts{test_name};
  parts.insert(parts.end(), names.begin(), names.end());
  return random_source::SeedScope(random_source::seed_from(global_settings::get_random_seed(), parts));
}

bool StatAnalysis::compile(double width, double aspect_ratio, Drawing drawing) {
  // The reset comes first, so a run that is refused or throws leaves no results of an earlier run
  // behind.
  reset_results();
  const auto seed = seed_scope("automatic");
  // The optional tells two kinds of failure apart: an empty one means an exception was caught and
  // logged, while a contained false means the pair was refused or its test failed, and any text
  // already set stays.
  const std::optional<bool> ran =
      at_boundary([&] { return std::optional<bool>(run_compile(width, aspect_ratio, drawing)); }, std::optional<bool>());
  if (!ran) result_text = "An unknown error occurred.";
  return ran.value_or(false);
}

// Expects at least two items, the first of them a non-null variable. The second may be a list, a
// number or null, and the pair is then refused.
bool StatAnalysis::run_compile(double width, double aspect_ratio, Drawing drawing) {
  const auto* second = std::get_if<StatvarPtr>(&statvars[1]);
  if (!second || !*second) return false;
  const Statvar& x = *std::get<StatvarPtr>(statvars[0]);
  const Statvar& y = **second;
  const bool x_cont = x.type == kContinuous, y_cont = y.type == kContinuous;
  // Each side must be categorical, binary or continuous. A pair with a variable of another type,
  // such as a date, is refused without a message.
  const bool applies = (is_grouping(x) || x_cont) && (is_grouping(y) || y_cont);
  if (!applies) return false;
  // A binary variable with one value cannot split a continuous one into two groups.
  const Statvar* single = x.type == kBinary && y_cont && single_valued(x.data)   ? &x
                          : x_cont && y.type == kBinary && single_valued(y.data) ? &y
                                                                                 : nullptr;
  if (single) {
    result_text = single->name + " has only one distinct value.";
    return false;
  }

  // Set only once the pair has passed the checks above, so a refused pair leaves both as the reset
  // made them.
  v1 = std::get<StatvarPtr>(statvars[0]);
  v2 = statvars[1];
  Runner run{*this, FigureSize{static_cast<int>(width), figure_height(width, aspect_ratio)}, drawing};
  // The order matters: once pairs of two grouping variables are gone, each later grouping variable
  // faces a continuous one, and the last line is left with two continuous variables. Swapped
  // arguments put the group first, so a continuous x with a binary y runs as two_groups(y, x).
  if (is_grouping(x) && is_grouping(y)) return run.chi_squared(x, y);
  if (x.type == kBinary && y_cont) return run.two_groups(x, y);
  if (x_cont && y.type == kBinary) return run.two_groups(y, x);
  if (x.type == kCategorical && y_cont) return run.k_groups(x, y);
  if (x_cont && y.type == kCategorical) return run.k_groups(y, x);
  return run.correlation(x, y);
}

}  // namespace morvane
