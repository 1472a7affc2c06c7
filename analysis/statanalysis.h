#pragma once
// An analysis: variables bound to one statistical test, with everything the test and its
// figure builder produced.

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "data/data_table.h"
#include "analysis/progress.h"
#include "analysis/statvar.h"
#include "plots/figure.h"
#include "analysis/test_catalogue.h"
#include "stats/statistical_functions/group_statistics.h"
#include "stats/statistical_functions/random_source.h"
#include "stats/statistical_functions/test_result.h"

namespace morvane {

// An item of an analysis: a variable, a list of variables (predictors, factors,
// covariates), or a number (the comparisons count of the paired tests).
using AnalysisItem = std::variant<StatvarPtr, std::vector<StatvarPtr>, double>;

// One pairwise table, or tables by label (factorial models), in the order they were made.
using PairwiseTables = std::variant<DataTable, std::vector<std::pair<std::string, DataTable>>>;

// Group statistics rows: one label per row, or two for the two-factor models.
using GroupStatisticsRows = std::variant<GroupStatistics, GroupStatistics2>;

class StatAnalysis {
 public:
  // Throws std::invalid_argument "At least two Statvar objects are required." for fewer
  // than two items, and when the first item is not a variable.
  explicit StatAnalysis(std::vector<AnalysisItem> items);

  std::vector<AnalysisItem> statvars;
  std::optional<std::string> test;
  std::optional<std::string> image_path;
  std::string result_text;
  StatvarPtr v1;
  std::optional<AnalysisItem> v2;
  std::optional<AnalysisItem> v3;
  bool success = false;
  std::optional<std::string> report_text;
  std::optional<bool> sig_p;
  std::optional<double> p_value;  // the deciding p-value of the test, where it has one
  ResultNumbers numbers;          // the test's statistic, degrees of freedom, effect size, n
  // Quick analyses only: the p-value adjusted for false discoveries over all quick analyses
  // of the table (Benjamini-Hochberg).
  std::optional<double> q_value;
  std::optional<int> q_tests;  // how many analyses the q-value was adjusted over
  std::optional<Figure> figure;
  std::optional<std::string> fig_type;

  std::optional<DataTable> contingency_table;
  std::optional<GroupStatisticsRows> group_statistics;
  std::optional<PairwiseTables> pairwise_table;
  std::optional<std::string> pairwise_test;
  std::optional<DataTable> anova_analysis;
  std::optional<DataTable> summary_table;
  std::optional<nlohmann::ordered_json> kmf_dict;  // fitted survival curves by group

  // How the predictor search ("AutoPrediction") runs, kept across reruns: whether a
  // predictor that alone separates the outcome stays in the consensus.
  bool keep_derived_predictors = false;

  // Whether a run draws its figure. Without it the figure stays absent while `fig_type` still
  // names the figure a drawing run would make: a battery of thousands of tests keeps only
  // their numbers and draws a figure when one is shown.
  enum class Drawing { figure, numbers_only };

  // Chooses a test from the types of the first two variables, runs it and builds its
  // figure; false when the test failed or none applies. Never throws: an unforeseen failure
  // sets result_text to "An unknown error occurred." and is logged.
  bool compile(double width, double aspect_ratio, Drawing drawing = Drawing::figure);

  // Runs the test of the given name text on the items in their role order (see
  // test_roles.h) and, when it succeeds, builds its figure; the test's success flag, or
  // nothing for a name outside the catalogue. Never throws: an unforeseen failure is logged
  // and gives false, leaving the result text as the branch had left it. The predictor search
  // ("AutoPrediction") reports its steps to `control` and gives false, unlogged, when a stop
  // is requested while it runs.
  std::optional<bool> run_specifc_test(const std::string& test, double width, double aspect_ratio,
                                       const WorkerControl& control = {});

  // Takes what every test returns: success, texts, significance and its p-value.
  void store(const TestResult& result);

  // The figure height for a width: width x aspect ratio, truncated toward zero.
  static int figure_height(double width, double aspect_ratio);

 private:
  bool run_compile(double width, double aspect_ratio, Drawing drawing);
  // Every run starts from the items and how the search runs alone, so a failed rerun shows
  // nothing of an earlier one.
  void reset_results();
  // The random draws of a run: seeded from the project's seed, the test and the item names.
  random_source::SeedScope seed_scope(std::string_view test_name) const;
};

using StatAnalysisPtr = std::shared_ptr<StatAnalysis>;

}  // namespace morvane
