// A preparation step as a session command: the work holds the prepared variables and the
// steps; undo brings back the table before with what was made of it; a project keeps the steps.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "project/project_file.h"
#include "session/preparation_command.h"
#include "session_data.h"

namespace morvane::testing {
namespace {

// The steps hold one filter and nothing else, so what changes in the table after a push comes from
// that filter.
prep::Preparation filtered(const std::string& expression) {
  prep::Preparation steps;
  steps.filter.filters.push_back({"f", expression, true});
  return steps;
}

TEST(PreparationCommand, APreparedTableIsUndoneWithWhatWasMadeOfTheOneBefore) {
  core_app();
  Session session;
  load_generated(session);
  PreparedTable table;
  table.load(session.variables());
  // A copy of the list, taken to compare by pointer: undo has to bring back these very objects,
  // not new ones with the same content.
  const auto before_vars = session.variables();
  const auto before_qstats = session.quick_analyses();
  int changes = 0;

  const auto steps = filtered("group == 1");
  session.undo_stack().push(new TablePreparationCommand(session, table, "Filter", steps, table.preview(steps),
                                                        [&] { ++changes; }));
  EXPECT_EQ(session.undo_stack().undoText(), "Filter");
  EXPECT_TRUE(session.modified());
  ASSERT_EQ(session.variables().size(), 4u);
  // The count follows from (37 - 1) / 3 + 1 = 13.
  EXPECT_EQ(session.variables()[0]->data.size(), 13u);  // rows 1, 4, ..., 37 of 40
  EXPECT_NE(session.variables()[0], before_vars[0]);
  // The descriptions and quick analyses were of all 40 rows, so they go with the old variables;
  // undo has to restore both.
  EXPECT_FALSE(session.gen_desc());
  EXPECT_FALSE(session.gen_qstat());
  EXPECT_TRUE(session.quick_analyses().empty());
  EXPECT_EQ(session.state().preparation.filter.description(), "group == 1");
  EXPECT_EQ(table.prepared().lines, std::vector<std::string>{"Analysis of 13 of 40 rows: group == 1"});

  session.undo_stack().undo();
  EXPECT_EQ(session.variables(), before_vars);
  EXPECT_EQ(session.quick_analyses(), before_qstats);
  EXPECT_TRUE(session.gen_desc() && session.gen_qstat());
  EXPECT_TRUE(session.state().preparation.empty());
  session.undo_stack().redo();
  EXPECT_EQ(session.variables()[0]->data.size(), 13u);
  // One call each for push, undo and redo: QUndoStack::push() runs the command's redo() at once,
  // so the push counts as well.
  EXPECT_EQ(changes, 3);

  const auto path = std::filesystem::temp_directory_path() / ("morvane_prepared_" + std::to_string(::getpid()) + ".tavrel");
  session.save_project(path);
  // The project is saved after the redo, when the filter is in force again.
  EXPECT_EQ(load_project_file(path).preparation.filter.description(), "group == 1");
  std::filesystem::remove(path);
}

TEST(PreparationCommand, AnOrderOfCategoriesIsUndoneWithItsVariable) {
  core_app();
  Session session;
  load_generated(session);
  PreparedTable table;
  table.load(session.variables());
  const auto before_vars = session.variables();
  const std::string name = before_vars[2]->name;  // group: 0, 1, 2

  prep::Preparation steps;
  // Only two of the three categories are named; the variable reports these two as given, without
  // "1" being added.
  steps.category_orders[name] = {"2", "0"};
  session.undo_stack().push(
      new TablePreparationCommand(session, table, "Order of " + name, steps, table.preview(steps), [] {}));
  EXPECT_EQ(session.undo_stack().undoText(), "Order of group");
  EXPECT_EQ(session.variables()[2]->data.category_order(), (std::vector<std::string>{"2", "0"}));
  session.undo_stack().undo();
  EXPECT_EQ(session.variables(), before_vars);
  // The pointer comparison alone would pass if the order had been written into the loaded variable
  // itself; this shows that the loaded one was left as it was.
  EXPECT_TRUE(session.variables()[2]->data.category_order().empty());
  EXPECT_TRUE(session.state().preparation.category_orders.empty());
}

}  // namespace
}  // namespace morvane::testing
