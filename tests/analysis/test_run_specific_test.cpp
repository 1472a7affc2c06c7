/*
 * Runs statistical tests by name through StatAnalysis::run_specifc_test and checks what each run
 * leaves behind: result text, tables, significance, figure, and the items kept in v1, v2 and v3.
 * Variables come from a CSV fixture and expected numbers from a JSON reference; both are loaded on
 * first use and then shared by the tests, so the cases must leave them unchanged. Runs that should
 * give a yes or no answer mostly go through run(), which also checks the returned value. Cases
 * about unknown names, failures and logged errors build the StatAnalysis themselves, with ErrorLog
 * catching the error lines where they matter.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <tuple>

#include "app/log.h"
#include "data/classify.h"
#include "data/fileloader.h"
#include "analysis/statvar.h"
#include "plots/plot_types.h"
#include "analysis/kmf_dict.h"
#include "analysis/statanalysis.h"
#include "analysis/test_roles.h"

using namespace morvane;

namespace {

// The build has to define MORVANE_FIXTURES as a string. The trailing slash lets the loaders below
// append bare file names.
const std::string kFixtures = std::string(MORVANE_FIXTURES) + "/statanalysis/";

// The variables of the fixture table, described as the desktop program does before a test.
const std::map<std::string, StatvarPtr>& variables() {
  // The lambda runs once, on the first call. Later calls hand out the same Statvar objects, so a
  // change made to one in a test would show in the tests after it.
  static const auto vars = [] {
    std::map<std::string, StatvarPtr> out;
    for (const auto& v : parse_dataframe(FileLoader().load(kFixtures + "chosen_tests.csv")).variables) {
      v->generate_descriptives();
      // Keyed by the name the parser gave; a second column of the same name would replace the
      // first.
      out[v->name] = v;
    }
    return out;
  }();
  return vars;
}

// Parsed on first use. A file that is absent or malformed makes parse throw, which leaves the
// static uninitialised, so the next call tries again.
const nlohmann::json& reference() {
  static const auto ref = nlohmann::json::parse(std::ifstream(kFixtures + "chosen_tests_reference.json"));
  return ref;
}

// at() throws for a name the fixture lacks, so a misspelt variable fails the test at once.
AnalysisItem var(const std::string& name) { return variables().at(name); }

// Builds the list form of an item, which differs from a bare variable even with one name in it:
// the partial correlations demand a list as item 3, the ANCOVA takes its covariate bare.
AnalysisItem list(const std::vector<std::string>& names) {
  std::vector<StatvarPtr> out;
  for (const auto& n : names) out.push_back(variables().at(n));
  return out;
}

// Runs one test with a height of 0.6 times the width and returns the finished analysis for
// inspection. The items are taken by value, so a case table can be reused after the call.
StatAnalysis run(const std::string& test, std::vector<AnalysisItem> items, double width = 800) {
  StatAnalysis a(std::move(items));
  const auto returned = a.run_specifc_test(test, width, 0.6);
  // The optional has to hold a value equal to success. nullopt, the answer to an unknown name,
  // equals neither true nor false and is reported here.
  EXPECT_EQ(returned, std::optional<bool>(a.success)) << test;
  return a;
}

// The table fields an analysis carries.
std::set<std::string> tables_of(const StatAnalysis& a) {
  // Looks at presence only, not content: a table without rows still counts, which the failed
  // regressions further down depend on.
  std::set<std::string> out;
  if (a.contingency_table) out.insert("contingency_table");
  if (a.group_statistics) out.insert("group_statistics");
  if (a.pairwise_table) out.insert("pairwise_table");
  if (a.pairwise_test) out.insert("pairwise_test");
  if (a.anova_analysis) out.insert("anova_analysis");
  if (a.summary_table) out.insert("summary_table");
  if (a.kmf_dict) out.insert("kmf_dict");
  return out;
}

// Collects the lines logged at ERROR while it lives.
struct ErrorLog {
  std::vector<std::string> lines;
  // The sink captures this, so the object has to stay where it was built; a copy would write to
  // the first object's lines and clear the sink when it died.
  ErrorLog() {
    log::set_sink([this](log::Level level, std::string_view, std::string_view message) {
      // The message arrives as a view, so its text is copied to outlast the logging call.
      if (level == log::Level::Error) lines.emplace_back(message);
    });
  }
  // Removes the lambda before lines is destroyed. It clears the sink instead of restoring an
  // earlier one, so two ErrorLogs must not overlap.
  ~ErrorLog() { log::set_sink(nullptr); }
};

// Reads the first number that follows the label, as in "Slope: -0.25", which gives -0.25. The
// label goes into the pattern unescaped, so characters special to a regex would act as such. When
// nothing matches, the exception carries the whole text to show what was searched.
double number_after(const std::string& text, const std::string& label) {
  std::smatch m;
  const std::regex pattern(label + "\\s*(-?[0-9.eE+-]+)");
  if (!std::regex_search(text, m, pattern)) throw std::runtime_error("no '" + label + "' in:\n" + text);
  // The character class also takes in a full stop that ends a sentence; stod stops at the first
  // character that no longer fits, so "0.05." still yields 0.05.
  return std::stod(m[1]);
}

}  // namespace

// Each row names the exact set of tables a run must leave, so a stray table fails as much as an
// absent one.
TEST(RunSpecificTest, EveryTestStoresItsFieldsAndFigure) {
  // Shared by several rows. Kruskal-Wallis spells out its own set because it leaves no
  // group_statistics.
  const std::set<std::string> k_groups{"group_statistics", "pairwise_table", "pairwise_test"};
  const std::set<std::string> factorial{"group_statistics", "pairwise_table", "pairwise_test", "anova_analysis"};
  struct Case {
    std::string test;
    std::vector<AnalysisItem> items;
    std::set<std::string> tables;
    std::string_view fig_type;
    // True where item 3 must be kept in v3. In the other rows v3 has to stay empty, even for
    // Wilcoxon, whose item 3 is the number 2.0.
    bool third_is_v3 = false;
  };
  // The kind of each item matters as much as its position: a bare variable, a list of variables or
  // a number.
  const std::vector<Case> cases{
      {TEST_CHISQUARE, {var("responded"), var("site")}, {"contingency_table"}, PlotTypes::STACK_BAR_PERCENT},
      {TEST_TTEST, {var("score"), var("sex")}, {"group_statistics"}, PlotTypes::MEAN_BAR},
      {TEST_PAIREDTTEST, {var("score"), var("visit")}, {"group_statistics"}, PlotTypes::MEAN_LINE},
      {TEST_MANNWHITNEYUTEST, {var("score"), var("sex")}, {}, PlotTypes::MULTI_BOX},
      {TEST_WILCOXON, {var("score"), var("visit"), 2.0}, {}, PlotTypes::MULTI_BOX},
      {TEST_ANOVA, {var("score"), var("site")}, k_groups, PlotTypes::MEAN_BAR},
      {TEST_REPEATEDANOVA, {var("score"), var("phase")}, k_groups, PlotTypes::MEAN_LINE},
      {TEST_FRIEDMAN, {var("score"), var("phase")}, k_groups, PlotTypes::MULTI_BOX},
      {TEST_KRUSKALWALLIS, {var("score"), var("site")}, {"pairwise_table", "pairwise_test"}, PlotTypes::MULTI_BOX},
      {TEST_PEARSONCORRELATION, {var("score"), var("age")}, {}, PlotTypes::SCATTER_LINE},
      {TEST_SPEARMANCORRELATION, {var("score"), var("age")}, {}, PlotTypes::SCATTER_LINE},
      {TEST_PARTIALPEARSON, {var("score"), var("age"), list({"baseline"})}, {}, PlotTypes::SCATTER_LINE, true},
      {TEST_PARTIALSPEARMAN, {var("score"), var("age"), list({"baseline", "months"})}, {}, PlotTypes::SCATTER_LINE,
       true},
      {TEST_SIMPLELINEARREG, {var("score"), var("age")}, {}, PlotTypes::SCATTER_LINE},
      {TEST_ANCOVA, {var("score"), var("site"), var("baseline")}, factorial, PlotTypes::GROUP_SCATTER, true},
      {TEST_TWOAWAYANOVA, {var("score"), var("sex"), var("site")}, factorial, PlotTypes::GROUP_BAR_MEANS, true},
      {TEST_MANOVA, {var("score"), list({"sex", "site"})}, factorial, PlotTypes::MULTI_MEAN_BAR_GROUP},
      {TEST_MULTIPLELINEARREG, {var("score"), list({"age", "baseline", "site"})}, {}, PlotTypes::MULTI_REG_SCATTER},
      {TEST_KAPLANMEIER, {var("months"), var("died")}, {"kmf_dict"}, PlotTypes::KAPLAN_MEIER},
      {TEST_MULTIPLELOGREG, {var("responded"), list({"age", "site"})}, {"summary_table"},
       PlotTypes::MULTI_LOGREG_SCATTER},
      {TEST_MULTIPLEMULTINOMREG, {var("site"), list({"score", "age"})}, {"summary_table"},
       PlotTypes::MULTI_MULTI_LOGREG_SCATTER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.test);
    const StatAnalysis a = run(c.test, c.items);
    EXPECT_TRUE(a.success) << a.result_text;
    EXPECT_EQ(a.test, c.test);
    EXPECT_FALSE(a.result_text.empty());
    EXPECT_TRUE(a.report_text && !a.report_text->empty());
    EXPECT_TRUE(a.sig_p.has_value());
    // v1 holds a bare variable, whereas v2 and v3 hold whole items. std::get would throw if item 1
    // were a list or a number.
    EXPECT_EQ(a.v1, std::get<StatvarPtr>(c.items[0]));
    EXPECT_EQ(a.v2, c.items[1]);
    if (c.third_is_v3) {
      EXPECT_EQ(a.v3, c.items[2]);
    } else {
      EXPECT_FALSE(a.v3.has_value());
    }
    EXPECT_EQ(tables_of(a), c.tables);
    EXPECT_EQ(a.fig_type, std::string(c.fig_type));
    // An absent figure ends the whole test, while the checks above let the remaining rows run.
    ASSERT_TRUE(a.figure.has_value());
  }
}

// Swapped items would often still run without complaint, so the numbers compared here are ones
// that depend on the order: the slope of score on age is not the slope of age on score.
TEST(RunSpecificTest, ArgumentOrderMatchesTheReference) {
  const auto& ref = reference();

  // The regression models item 1 on item 2.
  const auto regression = run(TEST_SIMPLELINEARREG, {var("score"), var("age")});
  // The slope is read back from printed text, so the tolerance has to allow for the digits printed
  // there.
  EXPECT_NEAR(number_after(regression.result_text, "Slope:"), ref["slope_score_on_age"].get<double>(), 1e-4);

  // The contingency table has item 1's categories as rows.
  const auto chi = run(TEST_CHISQUARE, {var("responded"), var("site")});
  const auto& counts = ref["contingency_responded_site"];
  // Stops here if there is no table, since the lines below dereference it.
  ASSERT_TRUE(chi.contingency_table);
  // Compares the order of the categories too; the cell loop relies on it, because it matches cells
  // by position.
  EXPECT_EQ(chi.contingency_table->columns, counts["columns"].get<std::vector<std::string>>());
  for (size_t r = 0; r < counts["index"].size(); ++r) {
    EXPECT_EQ(to_text(chi.contingency_table->index[r]), counts["index"][r].get<std::string>());
    for (size_t c = 0; c < counts["columns"].size(); ++c)
      EXPECT_EQ(to_number(chi.contingency_table->rows[r][c]), counts["data"][r][c].get<double>());
  }

  // The ANCOVA and the two-way ANOVA model item 1 on the factors of items 2 and 3.
  for (const auto& [test, second, third, key] : {std::tuple{TEST_ANCOVA, "site", "baseline", "ancova_f"},
                                                  std::tuple{TEST_TWOAWAYANOVA, "sex", "site", "two_way_f"}}) {
    SCOPED_TRACE(test);
    const auto model = run(test, {var("score"), var(second), var(third)});
    ASSERT_TRUE(model.anova_analysis);
    // Refers into model, which lives until the end of this pass of the loop.
    const DataTable& anova = *model.anova_analysis;
    const auto& expected = ref[key];
    size_t found = 0;
    // The reference names terms as statsmodels does ("C(sex):C(site)"), the table as a
    // reader names the effect ("sex × site").
    std::map<std::string, double> by_effect;
    for (const auto& [term, f] : expected.items()) {
      // Turns a reference term into the table's wording. "C(sex):C(site)" loses both "C(" and both
      // ")" to become "sex:site", and the colon then becomes " × ". A term without wrapper or
      // colon passes through unchanged.
      std::string effect = term;
      for (const char* wrapper : {"C(", ")"})
        for (size_t at; (at = effect.find(wrapper)) != std::string::npos;) effect.erase(at, std::string(wrapper).size());
      // The replacement contains no colon, so the search runs out and the loop ends.
      for (size_t at; (at = effect.find(':')) != std::string::npos;) effect.replace(at, 1, " × ");
      by_effect[effect] = f.get<double>();
    }
    for (size_t r = 0; r < anova.row_count(); ++r) {
      const std::string term = to_text(anova.index[r]);
      // Table rows without a term in the reference are passed over; the count after the loop makes
      // sure that no reference term is passed over with them.
      if (!by_effect.count(term)) continue;
      ++found;
      // The tolerance scales with the value: an F of 20 may differ by 2e-7.
      EXPECT_NEAR(to_number(anova.cell(r, "F-Value")), by_effect[term], 1e-8 * by_effect[term]) << term;
    }
    // Without this count, a renamed effect would skip its comparison and the test would still
    // pass.
    EXPECT_EQ(found, expected.size());
  }

  // The t-test groups item 1 by item 2.
  const auto t = run(TEST_TTEST, {var("score"), var("sex")});
  // The field can hold more than one type; std::get throws unless the t-test left GroupStatistics.
  // Each row's group, as text, is the key into the reference means.
  for (const auto& row : std::get<GroupStatistics>(*t.group_statistics))
    EXPECT_NEAR(row.mean, ref["mean_score_by_sex"][to_text(row.group)].get<double>(), 1e-9);
}

// Item 3 is a number here, not a variable. It must reach the test, which shows in the Bonferroni
// remark, and yet not be kept in v3.
TEST(RunSpecificTest, PairedTestsHandTheirThirdItemToTheTest) {
  const double raw_p = reference()["paired_p_score_visit"].get<double>();
  for (const auto& test : {TEST_PAIREDTTEST, TEST_WILCOXON}) {
    SCOPED_TRACE(test);
    const auto plain = run(test, {var("score"), var("visit")});
    const auto corrected = run(test, {var("score"), var("visit"), 3.0});
    EXPECT_EQ(plain.result_text.find("Bonferroni"), std::string::npos);
    EXPECT_NE(corrected.result_text.find("(Bonferroni Corrected)"), std::string::npos);
    EXPECT_FALSE(corrected.v3.has_value());
    if (test == TEST_PAIREDTTEST) {
      // The correction must not overwrite the raw value: with 3.0 as item 3, the number after
      // "Uncorrected:" still has to match the reference p to one part in a million.
      EXPECT_NEAR(number_after(corrected.result_text, "Uncorrected:"), raw_p, 1e-6 * raw_p);
    }
  }
}

// When item 2 holds measurements instead of condition names, each column is a condition of its
// own, and item 1 is the first of them.
TEST(RunSpecificTest, ConditionsInColumnsRunAsTheirOwnConditions) {
  // score and baseline as the two conditions of each subject (row), age as a third.
  const StatAnalysis t = run(TEST_PAIREDTTEST, {var("score"), var("baseline")});
  ASSERT_TRUE(t.success) << t.result_text;
  // A bare variable and a list holding just that variable must give the same text, word for word.
  EXPECT_EQ(run(TEST_PAIREDTTEST, {var("score"), list({"baseline"})}).result_text, t.result_text);
  const auto& rows = std::get<GroupStatistics>(*t.group_statistics);
  // Guards the access to rows[0] below.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].group, Value(std::string("score")));
  EXPECT_EQ(t.fig_type, std::string(PlotTypes::MEAN_LINE));

  const StatAnalysis w = run(TEST_WILCOXON, {var("score"), var("baseline")});
  ASSERT_TRUE(w.success) << w.result_text;
  EXPECT_NE(w.result_text.find("score: N = "), std::string::npos) << w.result_text;
  EXPECT_EQ(w.fig_type, std::string(PlotTypes::MULTI_BOX));

  // Item 1 counts as a condition next to the two in the list, hence three groups.
  for (const std::string& test : {TEST_REPEATEDANOVA, TEST_FRIEDMAN}) {
    SCOPED_TRACE(test);
    const StatAnalysis a = run(test, {var("score"), list({"baseline", "age"})});
    ASSERT_TRUE(a.success) << a.result_text;
    EXPECT_EQ(std::get<GroupStatistics>(*a.group_statistics).size(), 3u);
    EXPECT_TRUE(a.figure);
  }
  // A long-form condition column is still a condition column.
  EXPECT_NE(run(TEST_PAIREDTTEST, {var("score"), var("visit")}).result_text.find("score-pre"), std::string::npos);
}

TEST(RunSpecificTest, KaplanMeierGroupIsHandedOverNotKept) {
  const auto overall = run(TEST_KAPLANMEIER, {var("months"), var("died")});
  const auto by_sex = run(TEST_KAPLANMEIER, {var("months"), var("died"), var("sex")});
  // Both dictionaries are dereferenced below, so the test ends here if either is absent.
  ASSERT_TRUE(overall.kmf_dict && by_sex.kmf_dict);
  std::vector<std::string> labels;
  for (const auto& [label, _] : by_sex.kmf_dict->items()) labels.push_back(label);
  // The order counts as well: the curves of the two groups come first, then the overall one, which
  // is the only entry in a run without a group.
  EXPECT_EQ(labels, (std::vector<std::string>{"f", "m", "KM_estimate"}));
  EXPECT_EQ(overall.kmf_dict->size(), 1u);
  EXPECT_FALSE(by_sex.v3.has_value());
  EXPECT_EQ(by_sex.fig_type, std::string(PlotTypes::KAPLAN_MEIER));

  // The stored curves are the fitted ones.
  const auto& months = *variables().at("months");
  // Fits the same two columns directly. The stored curve is compared with this one by exact
  // equality, so the way into the dictionary and back may not lose a single digit.
  const auto fitted = *kaplan_meier_analysis(months.data, variables().at("died")->data).fitted_curves;
  const auto stored = curves_from_kmf_dict(*overall.kmf_dict);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].label, "KM_estimate");
  EXPECT_EQ(stored[0].timeline, fitted[0].timeline);
  EXPECT_EQ(stored[0].survival, fitted[0].survival);
  EXPECT_EQ(stored[0].lower, fitted[0].lower);
  EXPECT_EQ(stored[0].upper, fitted[0].upper);
  // Equal lengths make the last rows below the same row of both tables.
  ASSERT_EQ(stored[0].event_table.size(), fitted[0].event_table.size());
  EXPECT_EQ(stored[0].event_table.back().censored, fitted[0].event_table.back().censored);
  EXPECT_EQ(stored[0].event_table.back().at_risk, fitted[0].event_table.back().at_risk);
}

// The absent item must not surface as an exception: the caller gets false, one error line is
// logged, and the test name stays unset.
TEST(RunSpecificTest, AncovaWithoutCovariateFailsWithEmptyResultText) {
  ErrorLog log;
  StatAnalysis a({var("score"), var("site")});
  // Compared with false instead of negated, because an empty optional would pass a negation but
  // does not equal false.
  EXPECT_EQ(a.run_specifc_test(TEST_ANCOVA, 800, 0.6), false);
  EXPECT_TRUE(a.result_text.empty());
  EXPECT_FALSE(a.test || a.v3);
  EXPECT_EQ(log.lines.size(), 1u);
}

// 512.7 times 0.6 is 307.62, kept as 307, and the width becomes 512. Rounding would give 308 and
// 513.
TEST(RunSpecificTest, FigureHeightIsTheTruncatedProduct) {
  const auto a = run(TEST_PEARSONCORRELATION, {var("score"), var("age")}, 512.7);
  ASSERT_TRUE(a.figure);
  EXPECT_EQ((*a.figure)["layout"]["height"], 307);
  EXPECT_EQ((*a.figure)["layout"]["width"], 512);
}

// Names must match exactly. "Multiple Logistic Regression" is close to the offered "Multiple
// Logical Regression", yet it is unknown and gives nullopt, which is distinct from the false of a
// failed test.
TEST(RunSpecificTest, UnknownNameRunsNothing) {
  StatAnalysis a({var("responded"), list({"age", "sex"})});
  EXPECT_EQ(a.run_specifc_test("Multiple Logistic Regression", 800, 0.6), std::nullopt);
  // v1 and v2 are filled from the items even though no test was chosen.
  EXPECT_EQ(a.v1, variables().at("responded"));
  EXPECT_TRUE(a.v2.has_value());
  EXPECT_FALSE(a.test || a.v3 || a.report_text || a.sig_p || a.figure || a.success);
  EXPECT_TRUE(a.result_text.empty());
  EXPECT_TRUE(tables_of(a).empty());
  EXPECT_FALSE(test_item_roles("Multiple Logistic Regression").has_value());
}

// A test that reports failure keeps its reason and its name, and draws nothing; the
// regressions still leave a (empty) coefficient table.
TEST(RunSpecificTest, FailedTestKeepsItsReasonWithoutFigure) {
  // Forty-eight equal texts make a variable with one category, which leaves the chi-squared test
  // nothing to compare.
  auto constant = std::make_shared<Statvar>(std::string("constant"), Column::from_texts(std::vector<std::string>(48, "x")));
  // This variable does not come from variables(), so it has to be described here.
  constant->generate_descriptives();
  struct Case {
    std::string test;
    std::vector<AnalysisItem> items;
    std::string reason;
    std::set<std::string> tables;
  };
  // site fails the logistic regression for having more than two values, sex the multinomial one
  // for having fewer than three.
  const std::vector<Case> cases{
      {TEST_CHISQUARE, {var("responded"), constant}, "No p-value. Analysis could not be performed.", {}},
      {TEST_MULTIPLELOGREG, {var("site"), list({"age"})}, "Outcome variable must be binary (two unique values).",
       {"summary_table"}},
      {TEST_MULTIPLEMULTINOMREG, {var("sex"), list({"age"})},
       "Outcome variable must have at least three categories for multinomial regression.", {"summary_table"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.test);
    StatAnalysis a(c.items);
    EXPECT_EQ(a.run_specifc_test(c.test, 800, 0.6), false);
    EXPECT_EQ(a.test, c.test);
    EXPECT_EQ(a.result_text, c.reason);
    EXPECT_EQ(tables_of(a), c.tables);
    EXPECT_FALSE(a.figure || a.fig_type);
  }
}

// A branch that throws is logged and counts as failed; nothing replaces the result text
// and the test name stays unset.
TEST(RunSpecificTest, ThrowingBranchIsCaughtAndLogged) {
  struct Case {
    std::string test;
    std::vector<AnalysisItem> items;
    std::string reason;
  };
  // The first five cases have an item that is absent or of the wrong kind. In the last the kinds
  // are right, but the grouping variable has too many values.
  const std::vector<Case> cases{
      {TEST_PARTIALPEARSON, {var("score"), var("age")}, "Item 3 of the analysis is missing."},
      {TEST_PARTIALSPEARMAN, {var("score"), var("age"), var("baseline")}, "Item 3 of the analysis must be a list"},
      {TEST_PAIREDTTEST, {var("score"), var("visit"), var("age")}, "Item 3 of the analysis must be a whole number"},
      {TEST_WILCOXON, {var("score"), var("visit"), 1.5}, "must be a whole number"},
      {TEST_TTEST, {var("score"), list({"sex"})}, "Item 2 of the analysis must be a variable."},
      {TEST_TTEST, {var("score"), var("site")}, "site must be a binary variable with exactly 2 unique values."},
  };
  for (const auto& c : cases) {
    // The reason is part of the trace because the t-test appears twice.
    SCOPED_TRACE(c.test + ": " + c.reason);
    // A new log for each case, so the count of one line below belongs to this run alone.
    ErrorLog log;
    StatAnalysis a(c.items);
    // Plants a stale text; a fresh analysis starts out empty and could not show that the run
    // clears it.
    a.result_text = "from an earlier run";
    EXPECT_EQ(a.run_specifc_test(c.test, 800, 0.6), false);
    EXPECT_EQ(a.result_text, "");  // every run starts from the items alone
    EXPECT_FALSE(a.test.has_value());
    // v1 is set even though the branch threw.
    EXPECT_EQ(a.v1, std::get<StatvarPtr>(c.items[0]));
    ASSERT_EQ(log.lines.size(), 1u);
    // rfind with position 0 looks only at the start, so this checks the prefix.
    EXPECT_EQ(log.lines[0].rfind("An error occurred:\n", 0), 0u);
    EXPECT_NE(log.lines[0].find(c.reason), std::string::npos) << log.lines[0];
  }
}

// The predictor search draws its best predictors by the outcome's type and reports no
// significance; an outcome type without a figure still gives a successful analysis.
TEST(RunSpecificTest, AutoPredictionDrawsByOutcomeType) {
  const auto predictors = list({"age", "baseline", "site", "sex"});
  const auto dated = std::make_shared<Statvar>();
  dated->name = "visit_day";
  dated->type = kDatetime;
  std::vector<Value> days;
  // r % 3 cycles through three consecutive days, 16 rows each.
  for (int r = 0; r < 48; ++r) days.emplace_back(Date{19700 + r % 3});
  dated->data = Column::from_values(days, ValueKind::Date);

  struct Case {
    AnalysisItem outcome;
    // nullopt stands for a run that succeeds without drawing.
    std::optional<std::string_view> fig_type;
  };
  const std::vector<Case> cases{
      {var("score"), PlotTypes::MULTI_REG_SCATTER},
      {var("responded"), PlotTypes::MULTI_LOGREG_SCATTER},
      {var("site"), PlotTypes::MULTI_MULTI_LOGREG_SCATTER},
      {AnalysisItem(dated), std::nullopt},
  };
  for (const auto& c : cases) {
    const StatAnalysis a = run(TEST_AUTOPREDICTORSELECTION, {c.outcome, predictors});
    // Placed after the run because it reads the outcome's name from the analysis.
    SCOPED_TRACE(a.v1->name);
    EXPECT_TRUE(a.success) << a.result_text;
    EXPECT_EQ(a.test, TEST_AUTOPREDICTORSELECTION);
    EXPECT_FALSE(a.sig_p.has_value());
    EXPECT_FALSE(a.v3.has_value());
    EXPECT_TRUE(a.report_text && !a.report_text->empty());
    EXPECT_EQ(a.fig_type, c.fig_type ? std::optional<std::string>(*c.fig_type) : std::nullopt);
    // A figure must exist exactly when the case names a figure type.
    EXPECT_EQ(a.figure.has_value(), c.fig_type.has_value());
  }
}
