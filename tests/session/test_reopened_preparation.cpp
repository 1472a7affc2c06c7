// A reopened project's preparation: the steps can be changed, removed and undone as right
// after loading, because the project keeps the table as loaded; a project without that table
// (earlier versions) shows its steps read-only and says why.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "../cli/cli_outcome.h"
#include "../project/same_content.h"
#include "data/prep/prep_error.h"
#include "project/project_file.h"
#include "session/preparation_command.h"
#include "session/recovery.h"
#include "session/state_copy.h"
#include "session_data.h"

namespace morvane::testing {
namespace {

namespace fs = std::filesystem;

// Twelve answers: age with -99 for "not given" (rows 3 and 9), a score, sex, and how many
// people gave each answer.
std::vector<StatvarPtr> survey() {
  // The name cleaner is one object for the whole process; names used by earlier tests are cleared
  // before the same ones are given out again.
  NameCleaner::instance().clear_used();
  std::vector<StatvarPtr> vars{
      variable("age", Column::from_ints({25, 35, -99, 45, 52, 31, 29, 60, -99, 41, 38, 27})),
      variable("score", Column::from_doubles({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})),
      variable("sex", Column::from_texts({"f", "m", "f", "m", "f", "m", "f", "m", "f", "m", "f", "m"})),
      variable("freq", Column::from_ints({1, 2, 1, 3, 1, 2, 1, 1, 2, 1, 2, 1}))};
  describe_each(vars, 300, {});
  return vars;
}

// The steps are the whole preparation wanted, not an addition to the one in force. The preview
// works out the new table first, and the push then puts it in place, so a preview that throws
// leaves the undo stack as it was.
void change(Session& session, PreparedTable& table, const std::string& name, const prep::Preparation& steps) {
  session.undo_stack().push(new TablePreparationCommand(session, table, name, steps, table.preview(steps), {}));
}

std::vector<std::string> names(const std::vector<StatvarPtr>& vars) {
  std::vector<std::string> out;
  for (const auto& v : vars) out.push_back(v->name);
  return out;
}

// The values in row order; the comparison with them also checks which rows were kept and how often
// each one occurs.
std::vector<double> numbers(const Statvar& v) {
  std::vector<double> out;
  for (size_t i = 0; i < v.data.size(); ++i) out.push_back(v.data.number(i));
  return out;
}

// Each step as its own command, as the windows make them.
void prepare_survey(Session& session, PreparedTable& table) {
  // One object grows from step to step, so each command carries all steps up to its own and
  // undoing it goes back by exactly one.
  prep::Preparation steps;
  steps.missing_codes["age"] = prep::parse_missing_codes("-99");
  change(session, table, "Codes of age", steps);
  steps.computed.push_back({"score2", "score * 2"});
  change(session, table, "Compute score2", steps);
  prep::Recode groups;
  groups.source = "age";
  groups.target = "age_group";
  // Both ends belong to a range: 39 is still young and 40 is already older. Together the ranges
  // cover each age given in the survey.
  groups.rules = prep::parse_recode_rules("0..39=young; 40..120=older");
  steps.recodes.push_back(groups);
  change(session, table, "Recode age", steps);
  steps.filter.filters.push_back({"thirties up", "age >= 30", true});
  change(session, table, "Filter", steps);
  // The weight variable leaves the prepared variables: freq is missing from their names below for
  // as long as the weight is on.
  steps.weight = "freq";
  change(session, table, "Weight by freq", steps);
}

struct Reopened {
  Session session;
  PreparedTable table;
};

// The session has to be restored first, because the table takes its variables, steps and loaded
// table from the session's state.
void reopen(Reopened& r, ProjectState state) {
  r.session.restore(std::move(state), "reopened.tavrel");
  r.table.restore(r.session.variables(), r.session.state().preparation, r.session.state().unprepared);
}

// Takes a prepared survey through a project file and then treats it as freshly loaded: a step is
// changed, another removed, both undone and one redone. The result goes through a recovery file
// and is changed once more.
TEST(ReopenedPreparation, EveryStepCanBeChangedRemovedAndUndoneAsAfterLoading) {
  core_app();
  Session session;
  PreparedTable table;
  const auto loaded = survey();
  session.load_variables(loaded, "/data/survey.csv");
  table.load(session.variables());
  prepare_survey(session, table);
  describe_each(session.variables(), 300, {});
  // Gives the saved project descriptions of its prepared variables, so that the checks of
  // gen_desc() below can see them dropped by a new step and brought back by undo.
  session.set_desc_vars(session.variables(), true);
  // Rows with age 35, 45, 52, 31, 60, 41 and 38 remain (the two -99 are not given), answered
  // by 2 + 3 + 1 + 2 + 1 + 1 + 2 people.
  const std::vector<std::string> lines{"Analysis of 7 of 12 rows: age >= 30",
                                       "Cases weighted by freq (12 cases from 7 rows)."};
  ASSERT_EQ(table.prepared().lines, lines);

  const fs::path path = fs::temp_directory_path() / ("morvane_reopen_steps_" + std::to_string(::getpid()) + ".tavrel");
  session.save_project(path);
  Reopened r;
  reopen(r, load_project_file(path));
  fs::remove(path);

  ASSERT_TRUE(r.table.can_change()) << r.table.fixed_reason();
  EXPECT_TRUE(r.table.fixed_reason().empty());
  // The source is the table before any step: freq is still in it, while score2 and age_group are
  // not.
  EXPECT_EQ(names(r.table.source()), (std::vector<std::string>{"age", "score", "sex", "freq"}));
  // Compared by content, since reading the project made new objects. For age this includes the two
  // -99, which are missing only in the prepared copy.
  for (size_t k = 0; k < loaded.size(); ++k) expect_same_column(r.table.source()[k]->data, loaded[k]->data);
  ASSERT_EQ(r.session.variables().size(), session.variables().size());
  for (size_t k = 0; k < session.variables().size(); ++k)
    expect_same_variable(*r.session.variables()[k], *session.variables()[k]);
  // Session and table must hold the same objects, not equal copies, or a change made through one
  // would not be seen in the other.
  EXPECT_EQ(r.table.variables(), r.session.variables());
  EXPECT_EQ(r.table.prepared().lines, lines);  // new analyses say what they are of
  EXPECT_EQ(r.session.state().preparation.filter.filters[0].expression, "age >= 30");
  // Kept to show that undo returns to these very objects.
  const auto restored = r.session.variables();

  // The filter changed: ages 45, 52, 60 and 41, answered by 3 + 1 + 1 + 1 people.
  prep::Preparation steps = r.table.preparation();
  steps.filter.filters[0].expression = "age >= 40";
  change(r.session, r.table, "Filter", steps);
  EXPECT_EQ(r.table.prepared().lines, (std::vector<std::string>{"Analysis of 4 of 12 rows: age >= 40",
                                                                "Cases weighted by freq (6 cases from 4 rows)."}));
  ASSERT_EQ(names(r.session.variables()), (std::vector<std::string>{"age", "score", "sex", "score2", "age_group"}));
  // The ages 45, 52, 60 and 41 have the scores 4, 5, 8 and 10, doubled to 8, 10, 16 and 20. The
  // row with 45 stands for three people, so its 8 comes three times and the table has 6 cases.
  EXPECT_EQ(numbers(*r.session.variables()[3]), (std::vector<double>{8, 8, 8, 10, 16, 20}));
  EXPECT_FALSE(r.session.gen_desc());  // the new table is described again

  // A step removed, and both changes undone back to the project as opened.
  steps.recodes.clear();
  change(r.session, r.table, "Remove recode", steps);
  EXPECT_EQ(names(r.session.variables()), (std::vector<std::string>{"age", "score", "sex", "score2"}));
  // The first undo brings the recode back, the second the filter from 30 on.
  r.session.undo_stack().undo();
  r.session.undo_stack().undo();
  EXPECT_EQ(r.session.variables(), restored);
  EXPECT_TRUE(r.session.gen_desc());
  EXPECT_EQ(r.table.preparation().filter.filters[0].expression, "age >= 30");
  EXPECT_EQ(r.table.prepared().lines, lines);
  // Only the filter is redone, not the removal of the recode, so age_group is among the variables
  // of the state saved next.
  r.session.undo_stack().redo();
  EXPECT_EQ(r.table.preparation().filter.filters[0].expression, "age >= 40");

  // Saved again (here through the recovery file's copy), the changed project is changeable too.
  const fs::path recovery = fs::temp_directory_path() / ("morvane_reopen_steps_" + std::to_string(::getpid()) + "_r.tavrel");
  write_recovery(detached_copy(r.session.state()), recovery);
  Reopened again;
  reopen(again, read_recovery(recovery));
  remove_recovery(recovery);
  ASSERT_TRUE(again.table.can_change()) << again.table.fixed_reason();
  EXPECT_EQ(again.table.prepared().lines[0], "Analysis of 4 of 12 rows: age >= 40");
  steps = again.table.preparation();
  // Without the weight freq is an ordinary variable again, back in its loaded place before the
  // computed ones, and the line about cases goes away.
  steps.weight.reset();
  change(again.session, again.table, "No weight", steps);
  EXPECT_EQ(again.table.prepared().lines, std::vector<std::string>{"Analysis of 4 of 12 rows: age >= 40"});
  EXPECT_EQ(names(again.session.variables()), (std::vector<std::string>{"age", "score", "sex", "freq", "score2", "age_group"}));
}

// A project the command line saved keeps the table as loaded too, so the desktop can change
// its steps.
TEST(ReopenedPreparation, AProjectOfTheCommandLineHasStepsThatCanBeChanged) {
  core_app();
  const fs::path path = fs::temp_directory_path() / ("morvane_cli_steps_" + std::to_string(::getpid()) + ".tavrel");
  // Runs the program itself with a filter, a computed variable and missing codes, so the project
  // comes from its own way of saving.
  const auto quick = run_morvane_cli("quick " + std::string(MORVANE_FIXTURES) + "/prep/airquality.csv --filter 'Month == 5'"
                                     " --compute 'hot=Temp > 80' --missing Day=1..5 --variables Temp,hot --project " +
                                     path.string());
  ASSERT_EQ(quick.status, 0) << quick.err;
  Reopened r;
  reopen(r, load_project_file(path));
  fs::remove(path);

  ASSERT_TRUE(r.table.can_change()) << r.table.fixed_reason();
  EXPECT_EQ(names(r.table.source()), (std::vector<std::string>{"Ozone", "Solar_R", "Wind", "Temp", "Month", "Day"}));
  // All 153 rows are kept in the source although the project shows 31 of them; without the others
  // no row of June could be reached below.
  EXPECT_EQ(r.table.source()[0]->data.size(), 153u);
  EXPECT_EQ(r.table.prepared().lines, std::vector<std::string>{"Analysis of 31 of 153 rows: Month == 5"});
  EXPECT_TRUE(r.session.gen_desc());
  EXPECT_TRUE(r.session.gen_qstat());

  // June instead of May: the codes and the computed variable follow onto the new rows.
  prep::Preparation steps = r.table.preparation();
  steps.filter.filters[0].expression = "Month == 6";
  change(r.session, r.table, "Filter", steps);
  EXPECT_EQ(r.table.prepared().lines, std::vector<std::string>{"Analysis of 30 of 153 rows: Month == 6"});
  const auto& vars = r.session.variables();
  ASSERT_EQ(names(vars), (std::vector<std::string>{"Ozone", "Solar_R", "Wind", "Temp", "Month", "Day", "hot"}));
  EXPECT_EQ(vars[4]->data.size(), 30u);
  EXPECT_EQ(vars[4]->data.number(0), 6);
  // The codes 1..5 are applied to the newly chosen rows: of the 30 days of June five become
  // missing and 25 remain.
  EXPECT_EQ(vars[5]->data.missing_count(), 5u);  // June 1 to 5
  // Column 6 is hot and column 3 is Temp. The comparison is strict, so a temperature of exactly 80
  // gives 0.
  for (size_t i = 0; i < vars[3]->data.size(); ++i)
    EXPECT_EQ(vars[6]->data.number(i), vars[3]->data.number(i) > 80 ? 1 : 0) << "row " << i;
  EXPECT_FALSE(r.session.gen_desc());
}

// Each case spoils the loaded table of a saved project in another way. The project still has to
// open and show its steps and variables, while changes are refused with a reason that fits the
// case.
TEST(ReopenedPreparation, WithoutAUsableTableAsLoadedTheStepsAreReadOnlyAndSayWhy) {
  core_app();
  Session session;
  PreparedTable table;
  session.load_variables(survey(), "/data/survey.csv");
  table.load(session.variables());
  prepare_survey(session, table);
  // Saved once as bytes, from which each case reads a state of its own, so the damage of one case
  // does not reach the next.
  const auto bytes = project_bytes(session.state());

  struct Case {
    const char* what;
    std::function<void(ProjectState&)> damage;
    const char* says;
  };
  // The four loaded variables end with freq, so pop_back() takes away the one the weight needs. In
  // the last case score has 3 values beside the 12 of the others.
  const std::vector<Case> cases{
      {"a project of an earlier version", [](ProjectState& s) { s.unprepared.clear(); },
       "saved without its table as loaded"},
      {"steps that no longer apply", [](ProjectState& s) { s.unprepared.pop_back(); },
       "There is no variable freq for the case weight"},
      {"a table as loaded of unequal lengths",
       [](ProjectState& s) { s.unprepared[1]->data = Column::from_doubles({1, 2, 3}); }, "unequal length"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProjectState state = project_from_bytes(bytes);
    c.damage(state);
    Reopened r;
    // The damaged state is written and read once more, so the damage is also shown to pass through
    // the project format and to be found only when the table is restored.
    reopen(r, project_from_bytes(project_bytes(state)));
    EXPECT_FALSE(r.table.can_change());
    EXPECT_NE(r.table.fixed_reason().find(c.says), std::string::npos) << r.table.fixed_reason();
    EXPECT_NE(r.table.fixed_reason().find("open the data file again"), std::string::npos) << r.table.fixed_reason();
    // The steps and the prepared table are shown as saved.
    EXPECT_EQ(r.table.preparation().filter.filters[0].expression, "age >= 30");
    EXPECT_EQ(r.table.preparation().weight, "freq");
    // These variables come from the project as saved; they cannot have been made anew, since the
    // steps do not apply to the damaged source.
    EXPECT_EQ(names(r.table.variables()), (std::vector<std::string>{"age", "score", "sex", "score2", "age_group"}));
    prep::Preparation steps = r.table.preparation();
    steps.filter.filters[0].expression = "age >= 40";
    try {
      // The refusal comes from the preview already, before there is a command to push, and it
      // gives the same reason as the table does.
      r.table.preview(steps);
      ADD_FAILURE() << "a change was prepared";
    } catch (const prep::PrepError& e) {
      EXPECT_EQ(e.what(), r.table.fixed_reason());
    }
  }
}

}  // namespace
}  // namespace morvane::testing
