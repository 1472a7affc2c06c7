// The Data view's preparation steps: each window refuses a faulty step in place and changes
// nothing; an accepted one is an undoable command that gives new variables and lines.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "../qt_test_app.h"
#include "data/fileloader.h"
#include "data/name_cleaner.h"
#include "guiWidgets/data_table_model.h"
#include "guiWidgets/data_view.h"
#include "guiWidgets/preparation_dialogs.h"
#include "session/session.h"

using namespace morvane;

namespace {

// Drives the preparation dialogs against real fixture tables and checks what reaches the table,
// the view and the undo stack. A dialog is built from the table's present state, its widgets are
// filled in, and its resulting change is applied through the view. Applying, undoing or redoing
// then brings new variables back through the view's callback, which also counts the refreshes.
// Dialogs read the table when they are constructed, so a test that wants to see an earlier step
// opens a new one.
const std::string kDir = std::string(MORVANE_FIXTURES) + "/prep/";

// Members are constructed in declaration order and destroyed in reverse: the application exists
// before the view, and the view goes before the session and table it refers to. Keep that order
// when adding members.
struct Fixture {
  struct App {
    App() { morvane::testing::qt_app(); }
  } app;  // before the first widget
  PreparedTable table;
  Session session;
  DataView view{nullptr, session};
  int changes = 0;
  explicit Fixture(const std::string& file) {
    // The name cleaner is one instance shared by the whole process, so names used by an earlier
    // test are cleared before this file's variables are read.
    NameCleaner::instance().clear_used();
    session.load_variables(variables_of(FileLoader().load(kDir + file)).variables, file);
    table.load(session.variables());
    // Runs on later changes, not during construction: a test that only has steps refused still
    // ends with a count of 0. That is why the first variables are handed to the view separately
    // below.
    view.set_table(&table, [this] {
      ++changes;
      view.set_variables(table.variables(), table.prepared().lines);
    });
    view.set_variables(table.variables());
  }
  // Counts rows after filtering and weighting, taken from the first variable; the table must hold
  // at least one.
  size_t rows() const { return table.variables().front()->data.size(); }
};

// Presses the dialog's accept step and applies the result only if there is one. A refused dialog
// leaves its change empty, so false means the view was never touched.
template <class Dialog>
bool accept(Fixture& f, Dialog& dialog) {
  dialog.try_accept();
  if (!dialog.change()) return false;
  f.view.apply(*dialog.change());
  return true;
}

}  // namespace

TEST(PreparationSteps, AFilterBuiltFromItsPartsKeepsTheRowsAndIsUndone) {
  Fixture f("airquality.csv");
  FilterDialog dialog(&f.view, f.table);
  for (auto* box : dialog.findChildren<QComboBox*>()) {
    if (box->accessibleName() == "Variable") box->setCurrentText("Month");
    if (box->accessibleName() == "Operator") box->setCurrentText(">=");
  }
  // The value has to be in place before the condition is added, since the expression text is
  // assembled from all three parts.
  for (auto* edit : dialog.findChildren<QLineEdit*>())
    if (edit->accessibleName() == "Value") edit->setText("8");
  dialog.add_condition();
  EXPECT_EQ(dialog.expression()->text(), "Month >= 8");
  ASSERT_TRUE(accept(f, dialog));
  // August and September remain: 31 + 30 = 61.
  EXPECT_EQ(f.rows(), 61u);  // R: nrow(subset(airquality, Month >= 8))
  EXPECT_EQ(f.table.prepared().lines, std::vector<std::string>{"Analysis of 61 of 153 rows: Month >= 8"});
  EXPECT_TRUE(f.view.status_line()->text().contains("Analysis of 61 of 153 rows: Month >= 8"));
  EXPECT_EQ(f.session.undo_stack().undoText(), "Filter");
  EXPECT_EQ(f.view.model()->rowCount(), 61);  // only the kept rows, numbered as in the file
  EXPECT_EQ(f.view.model()->headerData(0, Qt::Vertical).toInt(), 93);  // 1 August, after 31 + 30 + 31 days
  EXPECT_EQ(f.view.model()->data(f.view.model()->index(0, 4)).toString(), "8");

  FilterDialog second(&f.view, f.table);  // switched off in the list: every row again
  ASSERT_EQ(second.filters()->count(), 1);
  // Unticking keeps the filter in the list but stops it from dropping rows, so this is a separate
  // undoable step.
  second.filters()->item(0)->setCheckState(Qt::Unchecked);
  ASSERT_TRUE(accept(f, second));
  EXPECT_EQ(f.rows(), 153u);
  f.view.undo_button()->click();
  EXPECT_EQ(f.rows(), 61u);
  f.view.undo_button()->click();
  EXPECT_EQ(f.rows(), 153u);
  // After the second undo the filter is gone from the list, not merely switched off.
  EXPECT_TRUE(f.table.preparation().filter.filters.empty());
  // Two accepted dialogs and two undos, one refresh for each.
  EXPECT_EQ(f.changes, 4);
}

TEST(PreparationSteps, CategoriesMovedInTheRecodeWindowSetTheirOrder) {
  Fixture f("titanic.csv");
  RecodeDialog dialog(&f.view, f.table);
  dialog.variable()->setCurrentText("Class");
  const auto listed = [&] {
    QStringList out;
    for (int row = 0; row < dialog.categories()->count(); ++row) out << dialog.categories()->item(row)->text();
    return out;
  };
  ASSERT_EQ(listed(), (QStringList{"1st", "2nd", "3rd", "Crew"}));
  // Crew sits at row 3. The selection must follow the moved entry, because the second click moves
  // Crew on from row 2 to row 1.
  dialog.categories()->setCurrentRow(3);
  QPushButton* up = nullptr;
  for (auto* button : dialog.findChildren<QPushButton*>())
    if (button->accessibleName() == "Move Up") up = button;
  ASSERT_NE(up, nullptr);
  up->click();
  up->click();
  // From row 1 this would lead to row -4. The move is dropped rather than cut to the top,
  // otherwise Crew would now stand before 1st.
  dialog.move_category(-5);  // beyond the top: nothing moves
  EXPECT_EQ(listed(), (QStringList{"1st", "Crew", "2nd", "3rd"}));
  ASSERT_TRUE(accept(f, dialog));
  EXPECT_EQ(f.session.undo_stack().undoText(), "Order of Class");
  EXPECT_EQ(f.table.variables().front()->data.category_order(), (std::vector<std::string>{"1st", "Crew", "2nd", "3rd"}));

  RecodeDialog again(&f.view, f.table);  // opens with the chosen order
  again.variable()->setCurrentText("Class");
  EXPECT_EQ(again.categories()->item(1)->text(), "Crew");
  f.session.undo_stack().undo();
  EXPECT_TRUE(f.table.preparation().category_orders.empty());
}

TEST(PreparationSteps, AFaultyStepStaysInItsWindowNamingThePlace) {
  Fixture f("airquality.csv");
  ComputeDialog compute(&f.view, f.table);
  compute.name()->setText("ratio");
  compute.expression()->setText("Ozone / (Temp - Temp)");
  EXPECT_FALSE(accept(f, compute));
  // Position 7 is the slash, counted from 1 in the expression alone, without the "ratio = " before
  // it.
  EXPECT_EQ(compute.problem_label()->text(), "ratio = Ozone / (Temp - Temp): Division by zero at position 7 in row 1.");
  FilterDialog filter(&f.view, f.table);
  // The expression is well formed and is refused only for its result, as no month exceeds 12.
  filter.expression()->setText("Month > 12");
  EXPECT_FALSE(accept(f, filter));
  EXPECT_TRUE(filter.problem_label()->text().contains("keeps none of the 153 rows"));
  EXPECT_EQ(f.session.undo_stack().count(), 0);
  EXPECT_EQ(f.changes, 0);
  EXPECT_EQ(f.rows(), 153u);
}

// Four steps of different kinds are stacked on one table, each working on the outcome of those
// before it.
TEST(PreparationSteps, ComputeRecodeCodesAndWeightEachUndo) {
  Fixture f("titanic.csv");
  EXPECT_EQ(f.table.prepared().weight_suggestion, "This table looks like a table of counts: weight the cases by Freq?");
  WeightDialog weight(&f.view, f.table);
  weight.weight()->setCurrentText("Freq");
  ASSERT_TRUE(accept(f, weight));
  // Each of the 32 rows is repeated as often as its Freq says, and the counts add up to 2201.
  EXPECT_EQ(f.rows(), 2201u);
  EXPECT_EQ(f.session.undo_stack().undoText(), "Weight by Freq");

  ComputeDialog compute(&f.view, f.table);
  compute.name()->setText("adult_man");
  compute.expression()->setText("Age == \"Adult\" and Sex == \"Male\"");
  ASSERT_TRUE(accept(f, compute));
  EXPECT_EQ(f.table.variables().back()->name, "adult_man");

  RecodeDialog recode(&f.view, f.table);
  recode.variable()->setCurrentText("Class");
  recode.rules()->setText("1st,2nd=upper; 3rd=lower");
  // With a target name the recoding goes into a new variable at the end; Class keeps its own
  // categories, which the missing code below relies on.
  recode.target()->setText("deck");
  ASSERT_TRUE(accept(f, recode));
  EXPECT_EQ(f.table.variables().back()->name, "deck");

  MissingCodesDialog codes(&f.view, f.table);
  codes.variable()->setCurrentText("Class");
  codes.codes()->setText("Crew");
  ASSERT_TRUE(accept(f, codes));
  // The weight is still active, so this counts repeated cases and not rows of the file.
  EXPECT_EQ(f.table.variables().front()->data.missing_count(), 885u);  // R: sum(Freq[Class == "Crew"])
  EXPECT_EQ(f.session.undo_stack().undoText(), "Missing-Value Codes (Class)");

  // A cell of a prepared table is not edited: the next step would make it again.
  auto* model = f.view.model();
  EXPECT_FALSE(model->setData(model->index(0, 1), QStringLiteral("Female")) &&
               f.session.undo_stack().undoText() == "Edit Sex, row 1");
  EXPECT_TRUE(f.view.status_line()->text().contains("cells can be edited while no preparation step is active"));

  for (int k = 0; k < 4; ++k) f.session.undo_stack().undo();
  EXPECT_EQ(f.rows(), 32u);
  EXPECT_TRUE(f.table.preparation().empty());
  // One redo brings back only the oldest step, the weight.
  f.session.undo_stack().redo();
  EXPECT_EQ(f.rows(), 2201u);
}

TEST(PreparationSteps, CodesTheFileDeclaresArePreFilledAndTakenBackInTheWindow) {
  const std::string file = "../statfiles/survey.sav";
  Fixture f(file);
  const auto missing = [&](const std::string& name) {
    for (const auto& v : f.table.variables())
      if (v->name == name) return v->data.missing_count();
    // An unknown name yields a count that no check here expects, so a misspelt variable fails the
    // test.
    return size_t{99};
  };
  EXPECT_EQ(missing("score"), 1u);  // as read: -99 and 95 are values
  // A false result goes with codes that were taken: the counts below have risen.
  ASSERT_FALSE(take_declared_missing_codes(f.session, f.table, prep::declared_missing_codes(FileLoader().load(kDir + file)),
                                           QStringLiteral("survey.sav"), [&] { ++f.changes; }));
  // The one value already missing, plus -99 and 95.
  EXPECT_EQ(missing("score"), 3u);
  EXPECT_EQ(missing("sex"), 1u);  // "Refused", the code 9
  EXPECT_EQ(f.changes, 0);        // the load refreshes the views itself
  // Codes that come with the file can be undone, yet they do not mark the work as changed.
  EXPECT_FALSE(f.session.modified());
  EXPECT_EQ(f.session.undo_stack().undoText(), "Missing-Value Codes of survey.sav");

  MissingCodesDialog sex(&f.view, f.table);
  sex.variable()->setCurrentText("sex");
  EXPECT_EQ(sex.codes()->text(), "9");
  EXPECT_TRUE(sex.labels_note()->text().contains("9 = Refused"));
  sex.codes()->setText("9, 3");  // an edited code list still meets the label
  ASSERT_TRUE(accept(f, sex));
  // The 9 from before and one case with the value 3.
  EXPECT_EQ(missing("sex"), 2u);

  MissingCodesDialog score(&f.view, f.table);
  score.variable()->setCurrentText("score");
  EXPECT_EQ(score.codes()->text(), "-99,90..99");
  score.codes()->setText("90..99");  // -99 taken back
  ASSERT_TRUE(accept(f, score));
  // 95 still falls in the range while -99 counts as a value again, so 3 becomes 2.
  EXPECT_EQ(missing("score"), 2u);

  // Takes back the score edit, then the sex edit, leaving the file's own codes in force.
  f.session.undo_stack().undo();
  f.session.undo_stack().undo();
  EXPECT_EQ(missing("score"), 3u);
  const int changes = f.changes;
  f.session.undo_stack().undo();  // the file's codes themselves
  EXPECT_EQ(missing("score"), 1u);
  // Taking the codes at load refreshed nothing, but undoing them later must refresh the views,
  // exactly once.
  EXPECT_EQ(f.changes, changes + 1);
  EXPECT_TRUE(f.table.preparation().empty());
}
