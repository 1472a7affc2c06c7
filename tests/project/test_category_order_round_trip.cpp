// A chosen order of categories in a project: the variables read back keep it, and the tests
// run on them give the same tables as before saving.

#include <gtest/gtest.h>

#include "analysis/prepared_variables.h"
#include "analysis/test_catalogue.h"
#include "project/project_file.h"

namespace morvane::testing {
namespace {

// Twenty rows, and the three lists must stay equally long, as the row count is taken from grade
// alone. Scores do not overlap between grades: low has 39 to 47, mid 48 to 55, high 58 to 66.
Table grades_table() {
  const std::vector<std::string> grade{"low", "mid", "high", "mid", "low", "high", "mid", "low", "high", "mid",
                                       "low", "high", "low", "mid", "high", "mid", "low", "high", "mid", "low"};
  const std::vector<std::string> sex{"f", "m", "m", "f", "m", "f", "m", "f", "m", "m",
                                     "f", "f", "m", "f", "m", "f", "f", "m", "m", "f"};
  const std::vector<double> score{41, 50, 63, 48, 45, 58, 52, 39, 66, 55, 44, 61, 47, 49, 64, 51, 40, 59, 53, 43};
  Table t;
  t.columns.emplace_back(Value(std::string("grade")), Column::from_texts(grade));
  t.columns.emplace_back(Value(std::string("sex")), Column::from_texts(sex));
  t.columns.emplace_back(Value(std::string("score")), Column::from_doubles(score));
  t.rows = grade.size();
  return t;
}

// Throws on an unknown name instead of returning null, so the callers can use the result directly.
StatvarPtr named(const std::vector<StatvarPtr>& variables, const std::string& name) {
  for (const auto& v : variables)
    if (v->name == name) return v;
  throw std::out_of_range(name);
}

// The chi-squared table of grade by sex and the ANOVA tables of score by grade.
struct Tables {
  std::optional<DataTable> contingency, pairwise;
  std::optional<GroupStatisticsRows> groups;
};

// Uses EXPECT because ASSERT does not compile in a function that returns a value. The tables are
// copied out, since both analyses end with this call.
Tables tables_of(const std::vector<StatvarPtr>& variables) {
  Tables out;
  StatAnalysis chi({named(variables, "grade"), named(variables, "sex")});
  EXPECT_EQ(chi.run_specifc_test(TEST_CHISQUARE, 600, 0.6), true) << chi.result_text;
  out.contingency = chi.contingency_table;
  StatAnalysis anova({named(variables, "score"), named(variables, "grade")});
  EXPECT_EQ(anova.run_specifc_test(TEST_ANOVA, 600, 0.6), true) << anova.result_text;
  out.groups = anova.group_statistics;
  // std::get throws if the pairwise result is the list of named tables; with one grouping variable
  // a single table is expected.
  if (anova.pairwise_table) out.pairwise = std::get<DataTable>(*anova.pairwise_table);
  return out;
}

TEST(CategoryOrderRoundTrip, TheVariablesKeepTheOrderAndTheTestsGiveTheSameTables) {
  prep::Preparation steps;
  // Differs both from the alphabetical order (high, low, mid) and from the order of first
  // appearance (low, mid, high), so neither can pass for the chosen one.
  steps.category_orders["grade"] = {"mid", "high", "low"};
  ProjectState saved;
  saved.variables = prepare_variables(grades_table(), steps).described.variables;
  saved.preparation = steps;
  const Tables before = tables_of(saved.variables);
  ASSERT_TRUE(before.contingency && before.pairwise);
  // Shows that the order took effect before saving. Without this, two results that both ignored it
  // would still agree below.
  EXPECT_EQ(to_text(before.contingency->index.front()), "mid");

  const ProjectState loaded = project_from_bytes(project_bytes(saved));
  EXPECT_EQ(named(loaded.variables, "grade")->data.category_order(), steps.category_orders.at("grade"));
  // A variable without a chosen order must not gain one by being saved.
  EXPECT_TRUE(named(loaded.variables, "sex")->data.category_order().empty());
  const Tables after = tables_of(loaded.variables);
  // Compares the optionals themselves, so a table missing after loading fails as well.
  EXPECT_EQ(after.contingency, before.contingency);
  EXPECT_EQ(after.pairwise, before.pairwise);
  ASSERT_TRUE(after.groups);
  const auto& rows = std::get<GroupStatistics>(*after.groups);
  const auto& rows_before = std::get<GroupStatistics>(*before.groups);
  ASSERT_EQ(rows.size(), rows_before.size());
  for (size_t g = 0; g < rows.size(); ++g) {
    // Groups are matched by position, so a changed order fails even when the means belong to the
    // right groups.
    EXPECT_EQ(to_text(rows[g].group), to_text(rows_before[g].group));
    EXPECT_EQ(rows[g].mean, rows_before[g].mean);
  }
}

}  // namespace
}  // namespace morvane::testing
