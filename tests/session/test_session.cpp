/*
 * Drives a Session through loading, type changes, outlier removal, figure edits, removals and
 * saving, and checks that undo and redo restore its state. Each test calls core_app() first, and
 * most then load a generated set of four variables with six pairwise quick analyses. Changes go
 * onto the session's undo stack, and Qt signal spies count the notifications. Analyses and
 * variables are compared as shared pointers, so equality means the same object in the same place,
 * not merely equal content.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <algorithm>
#include <cmath>
#include <random>

#include "analysis/quick_pairs.h"
#include "analysis/statanalysis.h"
#include "stats/statistical_functions/p_adjust.h"
#include "session/session.h"
#include "session/session_commands.h"
#include "session/state_copy.h"
#include "session_data.h"

using namespace morvane;
using morvane::testing::load_generated;

namespace {

// Matches by pointer, so a copy of the variable with the same name does not count. The result
// keeps the session's order; for one of four fully paired variables it holds three of the six
// analyses.
std::vector<StatAnalysisPtr> quick_of(const Session& s, const StatvarPtr& v) {
  std::vector<StatAnalysisPtr> out;
  for (const auto& a : s.quick_analyses()) {
    const auto vars = analysis_variables(*a);
    if (std::find(vars.begin(), vars.end(), v) != vars.end()) out.push_back(a);
  }
  return out;
}

// EXPECT_TRUE rather than ASSERT_TRUE, because the fatal form only works in a function returning
// void. An analysis that fails to compile is therefore still returned, with the failure recorded.
StatAnalysisPtr custom_analysis(const StatvarPtr& a, const StatvarPtr& b) {
  auto analysis = std::make_shared<StatAnalysis>(std::vector<AnalysisItem>{a, b});
  EXPECT_TRUE(analysis->compile(600, 0.6));
  return analysis;
}

}  // namespace

TEST(Session, LoadingStartsUnmodifiedWithAnEmptyUndoStack) {
  morvane::testing::core_app();
  Session s;
  EXPECT_EQ(s.display_name(), "Untitled");
  // Attached before the load, so that the one replacement it must report is counted.
  QSignalSpy replaced(&s, &Session::workReplaced);
  load_generated(s);
  EXPECT_EQ(replaced.count(), 1);
  EXPECT_EQ(s.variables().size(), 4u);
  EXPECT_EQ(s.quick_analyses().size(), 6u);  // every pair of the four variables
  EXPECT_TRUE(s.gen_desc());
  EXPECT_FALSE(s.modified());
  EXPECT_EQ(s.undo_stack().count(), 0);
  EXPECT_EQ(s.display_name(), "trial.csv");

  // Leaves a command on the stack and the session modified, so that the second load has something
  // to clear.
  s.change_type(s.variables()[0], kLabel);
  ASSERT_TRUE(s.modified());
  load_generated(s);  // another file: the old commands go with the old objects
  EXPECT_FALSE(s.modified());
  EXPECT_FALSE(s.undo_stack().canUndo());
}

TEST(Session, TypeChangeDropsItsQuickPairsAndUndoBringsThemBack) {
  morvane::testing::core_app();
  Session s;
  load_generated(s);
  const StatvarPtr dose = s.variables()[0];
  // A copy of the list of pointers, taken before the change: comparing with it after the undo asks
  // for the same objects in the same order, not for recomputed equals.
  const auto before = s.quick_analyses();
  const auto dose_pairs = quick_of(s, dose);
  // The first variable pairs with each of the three others, so three of the six analyses depend on
  // it.
  ASSERT_EQ(dose_pairs.size(), 3u);
  // Copied as a string because the type changes inside the same Statvar that `dose` points to.
  const std::string type_before = dose->type;

  QSignalSpy stale(&s, &Session::quickPairsStale);
  s.change_type(dose, kCategorical);
  EXPECT_EQ(dose->type, kCategorical);
  EXPECT_EQ(s.undo_stack().undoText().toStdString(), "Change to Categorical (dose)");
  EXPECT_TRUE(quick_of(s, dose).empty());
  EXPECT_EQ(s.quick_analyses().size(), 3u);  // the other pairs stay
  // One signal for the whole change, not one for each of the three pairs.
  EXPECT_EQ(stale.count(), 1);
  ASSERT_EQ(s.stale_quick_pairs().size(), 3u);
  // The changed variable may stand on either side of a pair, depending on the position of its
  // partner.
  for (const auto& p : s.stale_quick_pairs()) EXPECT_TRUE(p.first == dose || p.second == dose);
  EXPECT_TRUE(s.modified());

  s.undo_stack().undo();
  EXPECT_EQ(dose->type, type_before);
  EXPECT_EQ(s.quick_analyses(), before);  // the same analyses in the same places
  EXPECT_TRUE(s.stale_quick_pairs().empty());
  EXPECT_FALSE(s.modified());

  // Redo has to drop the pairs and queue them again; the three expected below also show that
  // nothing is left over from the first time.
  s.undo_stack().redo();
  EXPECT_EQ(dose->type, kCategorical);
  EXPECT_TRUE(quick_of(s, dose).empty());
  EXPECT_EQ(s.stale_quick_pairs().size(), 3u);
}

TEST(Session, AFailingTypeChangePushesNothing) {
  morvane::testing::core_app();
  Session s;
  // Five texts with three distinct values and no number among them, so a change to a continuous
  // type has nothing to convert.
  auto city = morvane::testing::variable("city", Column::from_texts({"Oslo", "Rome", "Oslo", "Lima", "Rome"}));
  describe_each({city}, 300, {});
  s.load_variables({city}, "cities.csv");
  // The exception must come before anything is pushed or altered: the checks below want an empty
  // stack, the old type and an unmodified session.
  EXPECT_THROW(s.change_type(city, kContinuous), std::exception);
  EXPECT_EQ(s.undo_stack().count(), 0);
  EXPECT_NE(city->type, kContinuous);
  EXPECT_FALSE(s.modified());
}

TEST(Session, RecomputedPairsTakeTheirPlaceOnlyWhileTheirDataIsCurrent) {
  morvane::testing::core_app();
  Session s;
  load_generated(s);
  const StatvarPtr response = s.variables()[1];
  s.remove_outliers(s.variables()[0]);  // dose: its three pairs wait
  const auto waiting = s.stale_quick_pairs();
  ASSERT_EQ(waiting.size(), 3u);

  // Computed on copies, as the worker does; delivered after an undo they are too late.
  auto compute = [&] {
    std::vector<RecomputedPair> out;
    for (const auto& p : waiting) {
      // Fresh Statvars for the computation, while the result is still keyed by `p`, the pair of
      // the session's own variables.
      auto a = std::make_shared<Statvar>(*p.first), b = std::make_shared<Statvar>(*p.second);
      auto analysis = std::make_shared<StatAnalysis>(std::vector<AnalysisItem>{a, b});
      // A pair that does not compile is delivered with a null analysis instead of being left out.
      out.push_back({p, analysis->compile(600, 0.6) ? analysis : nullptr});
    }
    return out;
  };
  s.undo_stack().undo();
  const auto restored = s.quick_analyses();
  // After the undo no pair is waiting, so these results have no place to go and the restored list
  // must stay as it is.
  s.add_recomputed_qstats(compute());
  EXPECT_EQ(s.quick_analyses(), restored);

  s.undo_stack().redo();
  ASSERT_EQ(s.stale_quick_pairs().size(), 3u);
  // Asked for again after the redo, since the undo had emptied the waiting list.
  const auto fresh = s.stale_quick_pairs();
  std::vector<RecomputedPair> results;
  for (const auto& p : fresh) {
    auto a = std::make_shared<Statvar>(*p.first), b = std::make_shared<Statvar>(*p.second);
    auto analysis = std::make_shared<StatAnalysis>(std::vector<AnalysisItem>{a, b});
    ASSERT_TRUE(analysis->compile(600, 0.6));
    results.push_back({p, analysis});
  }
  s.add_recomputed_qstats(std::move(results));
  EXPECT_TRUE(s.stale_quick_pairs().empty());
  // The three pairs that never left and the three delivered ones make six again.
  ASSERT_EQ(s.quick_analyses().size(), 6u);
  // In pair order again, and on the session's own variables.
  EXPECT_EQ(analysis_variables(*s.quick_analyses()[0])[0], s.variables()[0]);
  // The analysis was computed on copies, yet it must now hold the session's pointers; a copy left
  // inside would fail this comparison and the search below.
  EXPECT_EQ(analysis_variables(*s.quick_analyses()[0])[1], response);
  for (const auto& a : s.quick_analyses())
    for (const auto& v : analysis_variables(*a))
      EXPECT_NE(std::find(s.variables().begin(), s.variables().end(), v), s.variables().end());
}

TEST(Session, CustomAnalysesGoOutOfDateWithTheirDataAndBackWithUndo) {
  morvane::testing::core_app();
  Session s;
  load_generated(s);
  const StatvarPtr dose = s.variables()[0], response = s.variables()[1];
  const auto analysis = custom_analysis(dose, response);
  // Adding the analysis is itself a command, the first of three on the stack in this test: the
  // analysis, the outliers, the new run.
  s.add_custom_analyses({analysis});
  ASSERT_EQ(s.cstats().size(), 1u);
  EXPECT_FALSE(s.is_stale(*analysis));

  // Unlike the quick pairs, a custom analysis stays in its list when its data change and is only
  // reported as stale.
  s.remove_outliers(dose);
  EXPECT_EQ(s.undo_stack().undoText().toStdString(), "Remove Outliers (dose)");
  EXPECT_TRUE(s.is_stale(*analysis));
  s.undo_stack().undo();
  EXPECT_FALSE(s.is_stale(*analysis));
  s.undo_stack().redo();
  EXPECT_TRUE(s.is_stale(*analysis));

  // Run again on the present data: up to date; undoing the run makes it stale again.
  StatAnalysis rerun(analysis->statvars);
  ASSERT_TRUE(rerun.compile(600, 0.6));
  // Takes the results over into the existing object, so `analysis` remains the pointer to ask
  // about. The separate `rerun` leaves it untouched until this call.
  s.replace_results(analysis, rerun);
  EXPECT_FALSE(s.is_stale(*analysis));
  EXPECT_EQ(analysis->result_text, rerun.result_text);
  s.undo_stack().undo();
  EXPECT_TRUE(s.is_stale(*analysis));

  s.undo_stack().undo();  // the outliers
  s.undo_stack().undo();  // the analysis
  EXPECT_TRUE(s.cstats().empty());
}

TEST(Session, RemovedAnalysesComeBackInTheirPlace) {
  morvane::testing::core_app();
  Session s;
  load_generated(s);
  const auto before = s.quick_analyses();
  // Copied as a value, because `before` shares its analyses with the list and would show a later
  // change of the q-value too.
  const auto q_before = before[1]->q_value;
  QSignalSpy changed(&s, &Session::qstatsChanged);
  s.remove_analysis(before[2]);
  EXPECT_EQ(s.quick_analyses().size(), 5u);
  {
    // One local list, so that begin() and end() in the search belong to the same vector.
    const auto all = s.quick_analyses();
    EXPECT_EQ(std::find(all.begin(), all.end(), before[2]), all.end());
  }
  EXPECT_EQ(before[1]->q_value, q_before);  // hiding a result does not take back its test
  EXPECT_TRUE(s.undo_stack().undoText().startsWith("Remove Statistic"));
  s.remove_analysis(before[2]);  // gone already: nothing more to undo
  EXPECT_EQ(s.undo_stack().count(), 1);
  s.undo_stack().undo();
  EXPECT_EQ(s.quick_analyses(), before);
  // The removal and its undo signal once each; the second, empty removal signals nothing.
  EXPECT_EQ(changed.count(), 2);
}

TEST(Session, FigureEditsAreUndoneAndKeepTheDataCurrent) {
  morvane::testing::core_app();
  Session s;
  load_generated(s);
  const StatvarPtr dose = s.variables()[0];
  // A copy of the content, not of the pointer, so the last check compares what the figure holds.
  const Figure original = *dose->figure;
  Figure edited = original;
  edited["layout"]["title"]["text"] = "Dose in mg";
  const uint64_t version = s.version(*dose);
  s.save_figure(dose, edited, *dose->fig_type);
  EXPECT_EQ(dose->figure->at("layout").at("title").at("text"), "Dose in mg");
  // A figure edit goes onto the undo stack but does not count as a change of data: the version
  // stays and no quick pair has to be recomputed.
  EXPECT_EQ(s.version(*dose), version);
  EXPECT_TRUE(s.stale_quick_pairs().empty());
  s.undo_stack().undo();
  EXPECT_EQ(*dose->figure, original);
}

TEST(Session, SavingKeepsTheUndoStackAndReopensTheSameWork) {
  morvane::testing::core_app();
  // The process id in the name keeps test processes running at the same time from writing to one
  // file.
  const auto file = std::filesystem::temp_directory_path() / ("morvane_session_" + std::to_string(::getpid()) + ".tavrel");
  Session s;
  load_generated(s);
  s.remove_analysis(s.quick_analyses()[0]);
  // Attached after the removal, so the changes it counts are those of the save, the undo and the
  // redo, at least three.
  QSignalSpy modified(&s, &Session::modifiedChanged);
  s.save_project(file);
  EXPECT_FALSE(s.modified());
  EXPECT_EQ(s.display_name(), file.filename().string());
  // Saving marks the present position as the unmodified one without clearing the commands, which
  // is why undo then counts as a modification.
  ASSERT_TRUE(s.undo_stack().canUndo());
  s.undo_stack().undo();
  EXPECT_TRUE(s.modified());
  s.undo_stack().redo();
  EXPECT_FALSE(s.modified());  // back to what was saved
  EXPECT_GE(modified.count(), 3);

  Session reopened;
  reopened.open_project(file);
  // Deleted as soon as it is read, before the assertions that could end the test early.
  std::filesystem::remove(file);
  EXPECT_FALSE(reopened.modified());
  ASSERT_EQ(reopened.variables().size(), s.variables().size());
  // Six pairs less the removed one: the removal is part of what was saved.
  ASSERT_EQ(reopened.quick_analyses().size(), 5u);
  // Compared index by index, so the order of the analyses has to survive the file as well.
  for (size_t i = 0; i < s.quick_analyses().size(); ++i)
    EXPECT_EQ(reopened.quick_analyses()[i]->result_text, s.quick_analyses()[i]->result_text);
  // The restored analyses refer to the restored variables.
  for (const auto& a : reopened.quick_analyses())
    for (const auto& v : analysis_variables(*a))
      EXPECT_NE(std::find(reopened.variables().begin(), reopened.variables().end(), v), reopened.variables().end());
  EXPECT_EQ(reopened.desc_vars(), reopened.variables());
}

TEST(Session, TheImportChoicesTravelWithTheWork) {
  morvane::testing::core_app();
  const auto file = std::filesystem::temp_directory_path() / ("morvane_choices_" + std::to_string(::getpid()) + ".tavrel");
  LoadOptions chosen;
  chosen.decimal = ',';
  chosen.date_order = DateOrder::DayFirst;
  Session s;
  s.load_variables({std::make_shared<Statvar>(std::string("dose"), Column::from_doubles({1.5, 2.5, 4}))}, "doses.csv",
                   chosen);
  // The choices have two ways to get lost, the detached copy and the project file, and each is
  // checked.
  EXPECT_EQ(detached_copy(s.state()).load_options, chosen);  // what autosave writes
  s.save_project(file);
  Session reopened;
  reopened.open_project(file);
  std::filesystem::remove(file);
  EXPECT_EQ(reopened.state().load_options, chosen);
}

TEST(StateCopy, SharesNothingAndKeepsTheSharingInside) {
  morvane::testing::core_app();
  Session s;
  load_generated(s);
  const ProjectState copy = detached_copy(s.state());
  ASSERT_EQ(copy.variables.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NE(copy.variables[i], s.variables()[i]);
    // Both lists of the copy must point to the same new Statvar; two separate copies of one
    // variable would pass the check above but fail here.
    EXPECT_EQ(copy.desc_vars[i], copy.variables[i]);
    EXPECT_EQ(copy.variables[i]->name, s.variables()[i]->name);
  }
  // The quick results pair the copied variables, and build the same analyses on them.
  ASSERT_TRUE(copy.quick);
  ASSERT_EQ(copy.quick->size(), s.quick_count());
  for (const auto& v : copy.quick->variables())
    EXPECT_NE(std::find(copy.variables.begin(), copy.variables.end(), v), copy.variables.end());
  // The analyses are built from the copied store on request and must name the copied variables
  // while giving the texts and q-values of the session's.
  for (size_t k = 0; k < copy.quick->size(); ++k) {
    const auto a = copy.quick->analysis(k);
    for (const auto& v : analysis_variables(*a))
      EXPECT_NE(std::find(copy.variables.begin(), copy.variables.end(), v), copy.variables.end());
    EXPECT_EQ(a->result_text, s.quick_analyses()[k]->result_text);
    EXPECT_EQ(a->q_value, s.quick_analyses()[k]->q_value);
  }
  // Changing the session leaves the copy as it was.
  s.change_type(s.variables()[0], kLabel);
  EXPECT_NE(copy.variables[0]->type, kLabel);
}

TEST(Session, DataChangesWaitWhileAWorkerReadsTheVariables) {
  morvane::testing::core_app();
  Session s;
  load_generated(s);
  QSignalSpy reading(&s, &Session::readingChanged);
  // Readings are counted, not just switched on: two begins need two ends before data may change
  // again.
  s.begin_reading();
  s.begin_reading();  // nested: a generation and an export
  EXPECT_THROW(s.change_type(s.variables()[0], kLabel), std::runtime_error);
  EXPECT_THROW(s.remove_outliers(s.variables()[0]), std::runtime_error);
  // The refused changes threw before pushing, so the stack is still empty.
  EXPECT_EQ(s.undo_stack().count(), 0);
  s.remove_analysis(s.quick_analyses()[0]);  // the list, not the data: allowed
  s.end_reading();
  EXPECT_TRUE(s.reading());
  s.end_reading();
  EXPECT_FALSE(s.reading());
  EXPECT_EQ(reading.count(), 2);  // on and off once
  s.change_type(s.variables()[0], kLabel);
  // The removal made during the reading and the type change after it; the two refused calls left
  // nothing.
  EXPECT_EQ(s.undo_stack().count(), 2);
}

namespace {

// A command of the kind data preparation adds: a computed variable joins the work.
class AddVariable : public SessionCommand {
 public:
  // The base class is initialised before the member, so the name is read from `v` before `v` is
  // moved away.
  AddVariable(Session& s, StatvarPtr v) : SessionCommand(s, "Compute " + v->name), variable_(std::move(v)) {}
  // Also the first execution, since pushing a command runs its redo(). The variable goes to the
  // end, and after an undo the size is again what it was, so a later redo puts it in the same
  // place.
  void redo() override { insert_variable(variables().size(), variable_); }
  void undo() override { erase_variable(variable_); }

 private:
  // Keeps the variable alive while the command is undone, so that redo can insert the same object.
  StatvarPtr variable_;
};

}  // namespace

TEST(Session, ACommandOfItsOwnAddsAVariableAndUndoTakesItOut) {
  morvane::testing::core_app();
  Session s;
  load_generated(s);
  auto bmi = morvane::testing::variable("bmi", Column::from_doubles({21.5, 24.0, 27.2, 19.9, 30.1}));
  describe_each({bmi}, 300, {});
  QSignalSpy changed(&s, &Session::variablesChanged);
  // The undo stack takes ownership of the command and runs its redo() at once; the variable is in
  // the session when push() returns.
  s.undo_stack().push(new AddVariable(s, bmi));
  ASSERT_EQ(s.variables().size(), 5u);
  EXPECT_EQ(s.variables().back(), bmi);
  // The inserted variable joins the described ones too, and the undo has to take it out of both
  // lists.
  EXPECT_EQ(s.desc_vars().back(), bmi);
  EXPECT_EQ(s.undo_stack().undoText().toStdString(), "Compute bmi");
  EXPECT_TRUE(s.modified());
  s.undo_stack().undo();
  EXPECT_EQ(s.variables().size(), 4u);
  EXPECT_EQ(std::find(s.desc_vars().begin(), s.desc_vars().end(), bmi), s.desc_vars().end());
  // One signal for the push and one for the undo.
  EXPECT_EQ(changed.count(), 2);
  EXPECT_FALSE(s.modified());
}

// A battery of hundreds of thousands of results is adjusted for the false discovery rate on a
// worker after a change: the old q-values stand until the new ones, those of the results as
// they are, arrive.
TEST(Session, TheAdjustmentOfAVeryLargeBatteryArrivesFromAWorker) {
  morvane::testing::core_app();
  std::vector<StatvarPtr> vars;
  // A fixed seed, so each run on a given standard library sees the same data.
  std::mt19937 random(5);
  std::normal_distribution<double> noise;
  for (int i = 0; i < 633; ++i) {  // 200,028 pairs
    std::vector<double> values;
    for (int r = 0; r < 8; ++r) values.push_back(noise(random));
    vars.push_back(morvane::testing::variable("v" + std::to_string(i), Column::from_doubles(values)));
    vars.back()->generate_descriptives();
  }
  auto store = std::make_shared<QuickResults>(vars, 600);
  std::uniform_real_distribution<double> uniform;
  for (uint32_t a = 0; a < vars.size(); ++a)
    for (uint32_t b = a + 1; b < vars.size(); ++b) {
      QuickResult r;
      r.first = a;
      r.second = b;
      r.test = QuickTest::pearson;
      // Cubing a uniform number crowds the p-values towards zero: 0.5 becomes 0.125, and about 37
      // in 100 fall below 0.05. The adjustment then has both small and large values to work on.
      r.p_value = std::pow(uniform(random), 3);
      r.sig_p = r.p_value < 0.05;
      store->add(r);
    }
  store->assign_q_values();
  // Below this size the test would not reach the adjustment on a worker.
  ASSERT_GE(store->size(), Session::kAdjustOnWorkerFrom);
  Session s;
  s.load_variables(vars, "/data/wide.csv");
  s.set_desc_vars(vars, true);
  s.set_quick(store, true);

  // A removal keeps the others' q-values; a type change and its undo adjust them again, now
  // over one result fewer.
  s.remove_analysis(store->analysis(0));
  s.change_type(vars[5], kCategorical);
  // The q-values as they stand before the undo. Only index 0 is compared later: it is the pair of
  // v0 and v2, which neither the removal of v0 with v1 nor the change of v5 touches, while indexes
  // further on shift when v5's pairs return.
  const std::vector<double> before = [&] {
    std::vector<double> q;
    for (size_t k = 0; k < store->size(); ++k) q.push_back((*store)[k].q_value);
    return q;
  }();
  QSignalSpy changed(&s, &Session::qstatsChanged);
  s.undo_stack().undo();
  // Every pair but the removed one: 200,027 of 200,028.
  ASSERT_EQ(store->size() + 1, pair_count(vars.size()));
  EXPECT_EQ((*store)[0].q_value, before[0]);  // the old ones stand meanwhile
  // wait() runs an event loop until the next signal or the time limit, which lets the worker's
  // result be delivered.
  ASSERT_TRUE(changed.wait(30000));
  // The undo's own signal may have been counted before the first wait or during it, so a second
  // wait is needed only while fewer than two have come.
  if (changed.count() < 2) {  // the undo's own, then the worker's
    ASSERT_TRUE(changed.wait(30000));
  }
  // The same adjustment made directly on the p-values of the present results; the worker's values
  // must equal it exactly.
  const std::vector<double> expected = adjust_p_values(store->p_values(), PAdjustMethod::FdrBh);
  for (size_t k = 0; k < store->size(); ++k) ASSERT_EQ((*store)[k].q_value, expected[k]) << k;
  // Shows that the adjustment really moved this value; otherwise the check of the old value above
  // would say nothing about waiting.
  EXPECT_NE((*store)[0].q_value, before[0]);
}
