// The project of examples/sample.csv after its descriptives and quick statistics, as the
// desktop program saves it: written to disk, read back and still workable.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/gui_settings.h"
#include "data/fileloader.h"
#include "project/project_file.h"
#include "same_content.h"
#include "test_folder.h"

namespace morvane::testing {
namespace {

// Takes the sample table through loading, plotting, pairwise analysis, saving and reopening, and
// compares the reopened state with the one in memory. The generated state is built once for the
// suite and the tests only read it. Before each test it is saved into that test's own folder and
// loaded again, so a test may alter its loaded copy without affecting the next one.
const std::string kSample = std::string(MORVANE_FIXTURES) + "/../../examples/sample.csv";

ProjectState generated_project() {
  ProjectState state;
  state.variables = parse_dataframe(FileLoader().load(kSample)).variables;
  for (const auto& v : state.variables) {
    if (v->generate_descriptives()) v->draw_desc_plot(338, 0.75, AppSettings::setting());
    // The list takes every variable; only the plot depends on generate_descriptives() succeeding.
    state.desc_vars.push_back(v);
  }
  const auto& vars = state.variables;
  // Written as i + 1 < size because size() - 1 would wrap around on an empty list.
  for (size_t i = 0; i + 1 < vars.size(); ++i)
    for (size_t j = i + 1; j < vars.size(); ++j) {
      // Starting j after i tries each unordered pair once, so 11 variables give at most 55
      // analyses. Pairs that do not compile are dropped on the next line.
      auto a = std::make_shared<StatAnalysis>(std::vector<AnalysisItem>{vars[i], vars[j]});
      if (a->compile(823.3, 0.6)) state.qstats.push_back(a);
    }
  state.gen_desc = state.gen_qstat = true;
  return state;
}

class SampleProject : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { saved = new ProjectState(generated_project()); }
  static void TearDownTestSuite() { delete saved; }

  void SetUp() override {
    save_project_file(*saved, path);
    loaded = load_project_file(path);
  }

  static inline ProjectState* saved = nullptr;
  TestFolder folder;
  // Must stay below folder: members are initialised in order of declaration and this one uses it.
  std::filesystem::path path = folder / "sample.tavrel";
  ProjectState loaded;
};

TEST_F(SampleProject, OpensWithTheSameVariablesAndAnalyses) {
  ASSERT_EQ(loaded.variables.size(), 11u);
  ASSERT_GT(loaded.qstats.size(), 20u);
  for (size_t i = 0; i < loaded.variables.size(); ++i) {
    expect_same_variable(*saved->variables[i], *loaded.variables[i]);
    EXPECT_EQ(loaded.variables[i]->get_stats_labels(), saved->variables[i]->get_stats_labels());
  }
  ASSERT_EQ(loaded.qstats.size(), saved->qstats.size());
  for (size_t k = 0; k < loaded.qstats.size(); ++k) expect_same_analysis(*saved->qstats[k], *loaded.qstats[k]);
}

TEST_F(SampleProject, AChangedVariableChangesInItsAnalyses) {
  const StatvarPtr cholesterol = loaded.variables[9];
  ASSERT_EQ(cholesterol->name, "cholesterol");
  cholesterol->change_type(kCategorical);  // redraws with the stored figure arguments
  EXPECT_EQ(cholesterol->fig_type, saved->variables[3]->fig_type);  // a category bar plot, like "group"
  size_t seen = 0;
  for (const auto& a : loaded.qstats)
    for (const auto& item : a->statvars)
      if (std::get<StatvarPtr>(item)->name == "cholesterol") {
        // Compares pointers, not contents: a loaded analysis has to hold the very object in
        // loaded.variables, otherwise the type change above would not reach it.
        EXPECT_EQ(std::get<StatvarPtr>(item), cholesterol);
        EXPECT_EQ(std::get<StatvarPtr>(item)->type, kCategorical);
        ++seen;
      }
  // Without this the checks in the loop would pass unnoticed if no analysis used the variable.
  EXPECT_GT(seen, 0u);
  EXPECT_EQ(saved->variables[9]->type, kContinuous);  // the saved state is not touched
}

TEST_F(SampleProject, AnOldProjectWithoutQValuesGetsThemWhenOpened) {
  // Opening assigned the q-values; a file from before them had neither p- nor q-values.
  std::vector<double> fresh;
  for (const auto& a : loaded.qstats) {
    ASSERT_TRUE(a->q_value);
    // The value is kept before it is cleared, in the order of qstats, so fresh[k] can be matched
    // with reopened analysis k.
    fresh.push_back(*a->q_value);
    a->p_value.reset();
    a->q_value.reset();
    a->q_tests.reset();
  }
  const auto old_file = folder / "old.tavrel";
  save_project_file(loaded, old_file);
  const ProjectState reopened = load_project_file(old_file);
  ASSERT_EQ(reopened.qstats.size(), fresh.size());
  for (size_t k = 0; k < fresh.size(); ++k) {
    ASSERT_TRUE(reopened.qstats[k]->q_value);
    EXPECT_DOUBLE_EQ(*reopened.qstats[k]->q_value, fresh[k]);
    // The analyses count as one family of tests, so each stores the full number of them.
    EXPECT_EQ(reopened.qstats[k]->q_tests, static_cast<int>(fresh.size()));
    EXPECT_EQ(reopened.qstats[k]->result_text, loaded.qstats[k]->result_text);
  }
}

}  // namespace
}  // namespace morvane::testing
