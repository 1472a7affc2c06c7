// Running a test chosen by its name text on items given in role order: one branch per test,
// found through a table from the name text to the branch and the items it takes.

#include <cmath>
#include <map>
#include <stdexcept>

#include "data/classify.h"
#include "plots/plot_designer.h"
#include "analysis/predictor_search.h"
#include "analysis/failure_log.h"
#include "analysis/kmf_dict.h"
#include "analysis/statanalysis.h"
#include "analysis/test_roles.h"
#include "analysis/wide_conditions.h"
#include "stats/statistical_functions/anova_analysis.h"
#include "stats/statistical_functions/chi_squared_analysis.h"
#include "stats/statistical_functions/correlations.h"
#include "stats/statistical_functions/factorial_anova.h"
#include "stats/statistical_functions/friedman_analysis.h"
#include "stats/statistical_functions/kruskal_wallis_analysis.h"
#include "stats/statistical_functions/linear_regression.h"
#include "stats/statistical_functions/logistic_regression.h"
#include "stats/statistical_functions/multinomial_regression.h"
#include "stats/statistical_functions/paired_tests.h"
#include "stats/statistical_functions/partial_correlations.h"
#include "stats/statistical_functions/repeated_measures.h"
#include "stats/statistical_functions/survival_analysis.h"
#include "stats/statistical_functions/two_group.h"

namespace morvane {
namespace {

// k counts from zero but the text counts from one, so k = 0 reads "Item 1 of the analysis".
std::string item_text(size_t k) { return "Item " + std::to_string(k + 1) + " of the analysis"; }

// Copies an optional test value into an analysis field, clearing the field when the test
// returned none, so that a field's presence always tells what the last run produced.
template <class Field, class Value>
void assign(std::optional<Field>& field, const std::optional<Value>& value) {
  // The explicit Field(...) lets a value of one type land in a field of a wider one: a
  // GroupStatistics, for instance, becomes the variant that group_statistics holds.
  if (value) field = Field(*value);
  else field.reset();
}

// One run of a branch: the analysis with its items, and the figure size.
struct Run {
  // Held by reference, so a Run must not outlive the analysis it fills; run_specifc_test keeps it
  // on the stack for one run.
  StatAnalysis& analysis;
  FigureSize size;
  const WorkerControl& control;

  // Bounds-checked access to the items. The branches read their required items through here, by
  // way of variable() and list(), so a short item list ends in a readable message and not in an
  // out-of-range read.
  const AnalysisItem& item(size_t k) const {
    if (k >= analysis.statvars.size()) throw std::invalid_argument(item_text(k) + " is missing.");
    return analysis.statvars[k];
  }

  // An item of another kind and a null pointer raise the same error. The reference returned points
  // into the Statvar held by the analysis, so it stays good only while statvars keeps that item.
  const Statvar& variable(size_t k) const {
    const auto* v = std::get_if<StatvarPtr>(&item(k));
    if (!v || !*v) throw std::invalid_argument(item_text(k) + " must be a variable.");
    return **v;
  }

  // Only the kind of the item is checked: an empty list passes and goes on to the test as it is.
  const std::vector<StatvarPtr>& list(size_t k) const {
    const auto* list = std::get_if<std::vector<StatvarPtr>>(&item(k));
    if (!list) throw std::invalid_argument(item_text(k) + " must be a list of variables.");
    return *list;
  }

  // The optional number of comparisons of the paired tests.
  std::optional<int> comparisons(size_t k) const {
    // An absent item means that no number was given, which is not an error. With two items and k =
    // 2 the result is empty; with a third item of 3.0 it is 3.
    if (k >= analysis.statvars.size()) return std::nullopt;
    const auto* number = std::get_if<double>(&analysis.statvars[k]);
    // 2.5 differs from its truncation 2 and is refused. NaN is refused too, since it compares
    // unequal even to itself.
    if (!number || *number != std::trunc(*number))
      throw std::invalid_argument(item_text(k) + " must be a whole number of comparisons.");
    return static_cast<int>(*number);
  }

  // The third item when it is a variable, else nothing.
  const Statvar* optional_variable(size_t k) const {
    // More lenient than variable(): an absent item, an item of another kind and a null pointer all
    // give nullptr, so kaplan_meier then runs without a group and does not throw.
    if (k >= analysis.statvars.size()) return nullptr;
    const auto* v = std::get_if<StatvarPtr>(&analysis.statvars[k]);
    return v ? v->get() : nullptr;
  }

  // The third item kept as `v3`, read before the test runs.
  void keep_third() { analysis.v3 = item(2); }

  // Takes only the TestResult part of a richer result. Tables that a derived result carries have
  // to be stored by a further call, as store_pairwise and store_factorial do.
  void store(const TestResult& r) { analysis.store(r); }

  // The title is copied even when there is no table, whereas the table field is cleared in that
  // case.
  void store_pairwise(const KGroupResult& r) {
    assign(analysis.pairwise_table, r.pairwise_table);
    analysis.pairwise_test = r.pairwise_title;
  }

  // Factorial results carry their tables in one of two shapes, and the analysis has a single field
  // for each. The first shape wins when present; otherwise the second is assigned, and if that is
  // empty as well, assign clears the field.
  void store_factorial(const FactorialResult& r) {
    store(r);
    if (r.group_statistics) assign(analysis.group_statistics, r.group_statistics);
    else assign(analysis.group_statistics, r.group_statistics2);
    if (r.pairwise_table) assign(analysis.pairwise_table, r.pairwise_table);
    else assign(analysis.pairwise_table, r.pairwise_tables);
    analysis.pairwise_test = r.pairwise_title;
    analysis.anova_analysis = r.anova_table;
  }

  // Takes the figure by value so that its parts can be moved into the analysis. The branches call
  // it only once the test has reported success, so a failed test draws nothing.
  void draw(TypedFigure built) {
    analysis.figure = std::move(built.figure);
    analysis.fig_type = std::move(built.fig_type);
  }

  // Call this only after a successful test whose group statistics have been stored: the optional
  // is dereferenced unchecked, and std::get throws if the variant holds the two-factor rows
  // instead.
  const GroupStatistics& group_rows() const { return std::get<GroupStatistics>(*analysis.group_statistics); }
  // The counterpart for results stored by store_factorial in the GroupStatistics2 shape, which
  // two_way_anova and manova draw from. The same precondition holds.
  const GroupStatistics2& factor_rows() const { return std::get<GroupStatistics2>(*analysis.group_statistics); }
};

// Keeps the order of the list, as names_of does, so position i in both results belongs to the same
// variable. The tests and figures receive the two side by side and rely on that. The pointers in
// the list must not be null.
std::vector<Column> columns_of(const std::vector<StatvarPtr>& list) {
  std::vector<Column> out;
  out.reserve(list.size());
  for (const auto& v : list) out.push_back(v->data);
  return out;
}

std::vector<std::string> names_of(const std::vector<StatvarPtr>& list) {
  std::vector<std::string> out;
  out.reserve(list.size());
  for (const auto& v : list) out.push_back(v->name);
  return out;
}

// Items below: A the first (measurements, outcome), B the second (grouping, repeat, second
// variable, list of predictors or factors), C the optional third.

bool chi_squared(Run& run) {
  const Statvar &a = run.variable(0), &b = run.variable(1);
  const auto r = chi_squared_analysis(a.data, a.name, b.data, b.name);
  run.store(r);
  // Stored whether or not the test succeeded. The figure below dereferences the table, so it
  // relies on success implying that a table is present.
  run.analysis.contingency_table = r.contingency_table;
  if (r.success) run.draw(PLotDesigner::stack_bar_plot_percent(a.name, b.name, *r.contingency_table, run.size));
  return r.success;
}

bool t_test(Run& run) {
  const Statvar &a = run.variable(0), &b = run.variable(1);
  // The grouping B goes before the measurements A, the reverse of the item order. Swapping the
  // pairs would still compile, because both have the same types.
  const auto r = t_test_analysis_with_ci(b.data, b.name, a.data, a.name);
  run.store(r);
  // Has to come before the figure, since group_rows() reads the rows back from the analysis and
  // not from r.
  assign(run.analysis.group_statistics, r.group_statistics);
  if (r.success) run.draw(PLotDesigner::mean_bar(b.name, a.name, run.group_rows(), run.size));
  return r.success;
}

// Items B and later below may instead be conditions in columns (wide_conditions.h): the
// tests then take the columns, and the figures draw them stacked by column name.

bool paired_t_test(Run& run) {
  // The wide layout is tried first. When wide_conditions returns columns, B is itself a column of
  // measurements, so the code below, which reads B as the condition labels of A, must not run.
  if (const auto wide = wide_conditions(TEST_PAIREDTTEST, run.analysis.statvars)) {
    const auto r = paired_t_test_analysis_with_ci(columns_of(*wide), names_of(*wide), run.comparisons(2));
    run.store(r);
    assign(run.analysis.group_statistics, r.group_statistics);
    // Wide columns have no grouping variable to name the axes after, so the two fixed names stand
    // in for b.name and a.name.
    if (r.success) run.draw(PLotDesigner::mean_line(kConditionName, kValueName, run.group_rows(), run.size));
    return r.success;
  }
  const Statvar &a = run.variable(0), &b = run.variable(1);
  const auto r = paired_t_test_analysis_with_ci(b.data, b.name, a.data, a.name, run.comparisons(2));
  run.store(r);
  assign(run.analysis.group_statistics, r.group_statistics);
  if (r.success) run.draw(PLotDesigner::mean_line(b.name, a.name, run.group_rows(), run.size));
  return r.success;
}

// Rank tests of groups draw the distributions of A by B.
bool boxes(Run& run, const Statvar& b, const Statvar& a) {
  // Reads the success flag from the analysis, so the caller must have stored the test's result
  // first. The returned flag is the branch's own result.
  if (run.analysis.success) run.draw(PLotDesigner::multi_boxplot(b.data, b.name, a.data, a.name, run.size));
  return run.analysis.success;
}

bool mann_whitney(Run& run) {
  const Statvar &a = run.variable(0), &b = run.variable(1);
  run.store(mann_whitney_analysis(b.data, b.name, a.data, a.name));
  return boxes(run, b, a);
}

// The columns' distributions side by side.
bool stacked_boxes(Run& run, const std::vector<StatvarPtr>& columns) {
  // Leaves before stacking, so the long form of the columns is built only when there is a figure
  // to draw.
  if (!run.analysis.success) return false;
  const StackedConditions stacked = stacked_conditions(columns);
  run.draw(PLotDesigner::multi_boxplot(stacked.condition, kConditionName, stacked.value, kValueName, run.size));
  return true;
}

bool wilcoxon(Run& run) {
  if (const auto wide = wide_conditions(TEST_WILCOXON, run.analysis.statvars)) {
    // The same function name serves both layouts: a vector of columns with their names selects the
    // wide overload, two single columns select the long one.
    run.store(wilcoxon_analysis(columns_of(*wide), names_of(*wide), run.comparisons(2)));
    return stacked_boxes(run, *wide);
  }
  const Statvar &a = run.variable(0), &b = run.variable(1);
  run.store(wilcoxon_analysis(b.data, b.name, a.data, a.name, run.comparisons(2)));
  return boxes(run, b, a);
}

// ANOVA-like tests: group statistics, then pairwise comparisons.
void store_k_groups(Run& run, const KGroupResult& r) {
  // The group statistics are stored here, before control returns to anova or repeated_anova,
  // because both then draw from group_rows().
  run.store(r);
  assign(run.analysis.group_statistics, r.group_statistics);
  run.store_pairwise(r);
}

bool anova(Run& run) {
  const Statvar &a = run.variable(0), &b = run.variable(1);
  store_k_groups(run, anova_analysis(b.data, b.name, a.data, a.name));
  // Independent groups are drawn as bars, while repeated_anova joins the means of its conditions
  // by a line.
  if (run.analysis.success) run.draw(PLotDesigner::mean_bar(b.name, a.name, run.group_rows(), run.size));
  return run.analysis.success;
}

bool repeated_anova(Run& run) {
  if (const auto wide = wide_conditions(TEST_REPEATEDANOVA, run.analysis.statvars)) {
    store_k_groups(run, repeated_measures_anova(columns_of(*wide), names_of(*wide)));
    if (run.analysis.success)
      run.draw(PLotDesigner::mean_line(kConditionName, kValueName, run.group_rows(), run.size));
    return run.analysis.success;
  }
  const Statvar &a = run.variable(0), &b = run.variable(1);
  store_k_groups(run, repeated_measures_anova(b.data, b.name, a.data, a.name));
  if (run.analysis.success) run.draw(PLotDesigner::mean_line(b.name, a.name, run.group_rows(), run.size));
  return run.analysis.success;
}

bool friedman(Run& run) {
  if (const auto wide = wide_conditions(TEST_FRIEDMAN, run.analysis.statvars)) {
    store_k_groups(run, friedman_test_analysis(columns_of(*wide), names_of(*wide)));
    // Group statistics are kept for this test too, but the figure shows the distributions of the
    // columns and not their means.
    return stacked_boxes(run, *wide);
  }
  const Statvar &a = run.variable(0), &b = run.variable(1);
  store_k_groups(run, friedman_test_analysis(b.data, b.name, a.data, a.name));
  return boxes(run, b, a);
}

bool kruskal_wallis(Run& run) {
  const Statvar &a = run.variable(0), &b = run.variable(1);
  // This result goes through store and store_pairwise separately and not through store_k_groups,
  // so no group statistics are written and that field stays as reset_results left it.
  const auto r = kruskal_wallis_analysis_with_pairwise(b.data, b.name, a.data, a.name);
  run.store(r);
  run.store_pairwise(r);
  return boxes(run, b, a);
}

// Correlations and the simple regression take B first; their scatter plot puts A on x.
template <TestResult (*test)(const Column&, const std::string&, const Column&, const std::string&)>
bool two_measures(Run& run) {
  const Statvar &a = run.variable(0), &b = run.variable(1);
  run.store(test(b.data, b.name, a.data, a.name));
  if (run.analysis.success) run.draw(PLotDesigner::scatter_plot_with_line(a.data, a.name, b.data, b.name, run.size));
  return run.analysis.success;
}

// The test is a template argument, so Pearson and Spearman share this body and each instance is
// still a plain function that fits Branch::run.
template <TestResult (*test)(const Column&, const std::string&, const Column&, const std::string&,
                             const std::vector<Column>&, const std::vector<std::string>&)>
bool partial_correlation(Run& run) {
  const Statvar &a = run.variable(0), &b = run.variable(1);
  // Read before keep_third, so a third item that is missing or is no list throws before v3 is set.
  // From then on v3 is kept even if the test fails.
  const auto& covariates = run.list(2);
  run.keep_third();
  run.store(test(b.data, b.name, a.data, a.name, columns_of(covariates), names_of(covariates)));
  // The plot receives A and B alone; the covariates enter the test but not the points drawn.
  if (run.analysis.success) run.draw(PLotDesigner::scatter_plot_with_line(a.data, a.name, b.data, b.name, run.size));
  return run.analysis.success;
}

// The factorial models: ANOVA tables of linear models with categorical factors.
bool ancova(Run& run) {
  // All three items are checked before anything is stored, so a wrong third item leaves v3
  // untouched.
  const Statvar &a = run.variable(0), &b = run.variable(1), &c = run.variable(2);
  run.keep_third();
  run.store_factorial(ancova_analysis(b.data, b.name, a.data, a.name, c.data, c.name));
  if (run.analysis.success)
    run.draw(PLotDesigner::group_scatter_plot(b.data, b.name, a.data, a.name, c.data, c.name, run.size));
  return run.analysis.success;
}

bool two_way_anova(Run& run) {
  const Statvar &a = run.variable(0), &b = run.variable(1), &c = run.variable(2);
  run.keep_third();
  // Both factors come first and the measurements last, unlike ancova_analysis, where A stands
  // between B and C.
  run.store_factorial(two_way_anova_analysis(b.data, b.name, c.data, c.name, a.data, a.name));
  if (run.analysis.success)
    run.draw(PLotDesigner::group_bar_plot_means(b.name, c.name, a.name, run.factor_rows(), run.size));
  return run.analysis.success;
}

bool manova(Run& run) {
  const Statvar& a = run.variable(0);
  const auto& factors = run.list(1);
  // Kept in a local because both the test and the figure need the names, in the same order as the
  // columns.
  const auto names = names_of(factors);
  run.store_factorial(manova_analysis(columns_of(factors), names, a.data, a.name));
  if (run.analysis.success) run.draw(PLotDesigner::mean_bar_groups(names, a.name, run.factor_rows(), run.size));
  return run.analysis.success;
}

// Regressions of an outcome on a list of predictors, drawn as one panel per predictor.
using PredictorFigure = TypedFigure (*)(const Column&, const std::string&, const std::vector<Column>&,
                                        const std::vector<std::string>&, FigureSize);

// Chosen when the result is a plain TestResult, which has no coefficients. Overload resolution
// prefers the version below for a CoefficientTableResult; without that version this one would
// accept it and the table would be dropped silently.
void store_coefficients(Run&, const TestResult&) {}

// A failed regression still leaves a coefficient table, empty.
void store_coefficients(Run& run, const CoefficientTableResult& r) {
  run.analysis.summary_table = r.summary_table.value_or(DataTable{});
}

// Each entry in the table pairs a test with its figure at compile time. The Result parameter
// decides which store_coefficients is called, and the figure gets the very columns and names that
// the test received.
template <class Result,
          Result (*test)(const Column&, const std::string&, const std::vector<Column>&, const std::vector<std::string>&),
          PredictorFigure figure>
bool predictor_model(Run& run) {
  const Statvar& a = run.variable(0);
  const auto columns = columns_of(run.list(1));
  const auto names = names_of(run.list(1));
  const Result r = test(a.data, a.name, columns, names);
  run.store(r);
  store_coefficients(run, r);
  if (r.success) run.draw(figure(a.data, a.name, columns, names, run.size));
  return r.success;
}

// The group, when given, is handed to the test and not kept.
bool kaplan_meier(Run& run) {
  const Statvar &time = run.variable(0), &event = run.variable(1);
  const Statvar* group = run.optional_variable(2);
  // The two calls pick different overloads, so a missing group is never passed on as a null or
  // empty column.
  const auto r = group ? kaplan_meier_analysis(time.data, event.data, group->data)
                       : kaplan_meier_analysis(time.data, event.data);
  run.store(r);
  if (r.fitted_curves) run.analysis.kmf_dict = kmf_dict_from_curves(*r.fitted_curves);
  else run.analysis.kmf_dict.reset();
  // Dereferences the curves, so it relies on success implying that they are present.
  if (r.success) run.draw(PLotDesigner::kaplan_meier_plot(*r.fitted_curves, run.size));
  return r.success;
}

// The predictor search: its best predictors are drawn against the outcome, by the outcome's
// type, and not kept; other outcome types get no figure.
PredictorFigure search_figure(const std::string& outcome_type) {
  if (outcome_type == kContinuous) return PLotDesigner::multi_regression_scatter_plot;
  if (outcome_type == kCategorical) return PLotDesigner::multi_multilogression_scatter_plot;
  if (outcome_type == kBinary) return PLotDesigner::multi_logregression_scatter_plot;
  // The caller tests for this null pointer and skips the drawing; the run still counts as a
  // success if the search succeeded.
  return nullptr;
}

bool auto_prediction(Run& run) {
  const Statvar& outcome = run.variable(0);
  // This is the only branch that passes Run::control on. The list of candidates comes from item B,
  // and the predictors found come back in r.best_predictors.
  const PredictorSearchResult r =
      find_best_predictors(outcome, run.list(1), 20, 6, 42, run.control, run.analysis.keep_derived_predictors);
  run.store(r);
  const PredictorFigure figure = search_figure(outcome.type);
  if (r.success && figure)
    run.draw(figure(outcome.data, outcome.name, columns_of(r.best_predictors), names_of(r.best_predictors), run.size));
  return r.success;
}

// Ties the items a test expects to the function that reads them. Position k in roles describes
// what run reads as item k, so the two have to be changed together: run_specifc_test does not
// compare the items with the roles, and the branch checks them itself.
struct Branch {
  std::vector<ItemRole> roles;
  // A plain function pointer holds no state, which is why everything a branch needs travels in Run
  // and why the shared branches take their tests as template arguments.
  bool (*run)(Run&);
};

constexpr ItemRole kVariable{ItemKind::Variable};
constexpr ItemRole kList{ItemKind::VariableList};
// The false marks an item that may be absent, in agreement with comparisons(), which returns
// nothing in that case.
constexpr ItemRole kOptionalNumber{ItemKind::Number, false};
constexpr ItemRole kOptionalVariable{ItemKind::Variable, false};
// The second item of the tests of repeated measurements: the condition column, or the other
// condition columns of a wide design.
constexpr ItemRole kConditions{ItemKind::Variable, true, true};

// Built at the first call and then shared by test_item_roles and run_specifc_test, so both know
// exactly the same names. As a local static it does not depend on the order in which global
// objects are initialized.
const std::map<std::string, Branch>& branches() {
  static const std::map<std::string, Branch> table{
      {TEST_AUTOPREDICTORSELECTION, {{kVariable, kList}, auto_prediction}},
      {TEST_CHISQUARE, {{kVariable, kVariable}, chi_squared}},
      {TEST_TTEST, {{kVariable, kVariable}, t_test}},
      {TEST_PAIREDTTEST, {{kVariable, kConditions, kOptionalNumber}, paired_t_test}},
      {TEST_MANNWHITNEYUTEST, {{kVariable, kVariable}, mann_whitney}},
      {TEST_WILCOXON, {{kVariable, kConditions, kOptionalNumber}, wilcoxon}},
      {TEST_ANOVA, {{kVariable, kVariable}, anova}},
      {TEST_REPEATEDANOVA, {{kVariable, kConditions}, repeated_anova}},
      {TEST_FRIEDMAN, {{kVariable, kConditions}, friedman}},
      {TEST_KRUSKALWALLIS, {{kVariable, kVariable}, kruskal_wallis}},
      {TEST_PEARSONCORRELATION, {{kVariable, kVariable}, two_measures<pearson_correlation>}},
      {TEST_SPEARMANCORRELATION, {{kVariable, kVariable}, two_measures<spearman_correlation>}},
      {TEST_PARTIALPEARSON, {{kVariable, kVariable, kList}, partial_correlation<pearson_partial_correlation>}},
      {TEST_PARTIALSPEARMAN, {{kVariable, kVariable, kList}, partial_correlation<spearman_partial_correlation>}},
      {TEST_SIMPLELINEARREG, {{kVariable, kVariable}, two_measures<simple_linear_regression>}},
      {TEST_ANCOVA, {{kVariable, kVariable, kVariable}, ancova}},
      {TEST_TWOAWAYANOVA, {{kVariable, kVariable, kVariable}, two_way_anova}},
      {TEST_MANOVA, {{kVariable, kList}, manova}},
      {TEST_MULTIPLELINEARREG,
       {{kVariable, kList},
        predictor_model<TestResult, multiple_linear_regression, PLotDesigner::multi_regression_scatter_plot>}},
      {TEST_MULTIPLELOGREG,
       {{kVariable, kList},
        predictor_model<CoefficientTableResult, multiple_logistic_regression,
                        PLotDesigner::multi_logregression_scatter_plot>}},
      {TEST_MULTIPLEMULTINOMREG,
       {{kVariable, kList},
        predictor_model<CoefficientTableResult, multiple_multinomial_regression,
                        PLotDesigner::multi_multilogression_scatter_plot>}},
      {TEST_KAPLANMEIER, {{kVariable, kVariable, kOptionalVariable}, kaplan_meier}},
  };
  return table;
}

}  // namespace

// Looks the name up in the table that run_specifc_test uses, so an empty result here means that
// running the test would return nothing as well.
std::optional<std::vector<ItemRole>> test_item_roles(const std::string& test) {
  const auto it = branches().find(test);
  if (it == branches().end()) return std::nullopt;
  return it->second.roles;
}

std::string item_kind_text(ItemKind kind) {
  switch (kind) {
    case ItemKind::Variable: return "a variable";
    case ItemKind::VariableList: return "a list of variables";
    case ItemKind::Number: return "a number";
  }
  // Reached only by a value outside the enumerators. The switch has no default, so a compiler's
  // switch warning can point out a new kind that lacks a text.
  return "";
}

// The result has three states: empty for an unknown name, true for a test that succeeded with its
// figure, if any, and false for a test that failed, threw or was stopped.
std::optional<bool> StatAnalysis::run_specifc_test(const std::string& name, double width, double aspect_ratio,
                                                   const WorkerControl& control) {
  // Comes before the name is looked up, so even an unknown name leaves no results of an earlier
  // run behind.
  reset_results();
  // The constructor guarantees a variable in first place and at least two items, which is what
  // this std::get and the index 1 below rest on.
  v1 = std::get<StatvarPtr>(statvars[0]);
  v2 = statvars[1];
  const auto branch = branches().find(name);
  if (branch == branches().end()) return std::nullopt;
  // Held in a local so that it lives until the function returns and thus spans the whole run.
  const auto seed = seed_scope(name);
  // The width is cut to whole units for the figure, so 640.9 becomes 640, while the height is
  // worked out from the uncut width.
  Run run{*this, FigureSize{static_cast<int>(width), figure_height(width, aspect_ratio)}, control};
  // A test may have stored its success before its figure builder threw: the record must not
  // say success where the run failed.
  const bool succeeded = at_boundary(
      [&] {
        // Catches the stop inside the lambda, so it never reaches at_boundary as an exception.
        try {
          const bool succeeded = branch->second.run(run);
          // Set once the branch has returned, whether it reports success or failure. If the branch
          // throws, this line is skipped and the name is not recorded.
          test = name;
          return succeeded;
        } catch (const WorkStopped&) {
          return false;  // the user's stop, not a failure
        }
      },
      false);
  // Only the flag is lowered; texts and tables that the test stored before the figure builder
  // threw stay in the analysis.
  if (!succeeded) success = false;
  return succeeded;
}

}  // namespace morvane
