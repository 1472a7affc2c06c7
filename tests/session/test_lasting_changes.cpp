// A type change or outlier removal the user made on prepared variables stays in force when
// later steps make the variables anew, through undo and redo in any order and a project.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "project/project_file.h"
#include "prepared_work.h"

namespace morvane::testing {
namespace {

// y; x with one far outlier in row 10 (label 9).
std::vector<StatvarPtr> measured() {
  NameCleaner::instance().clear_used();
  const std::vector<double> x{1.2, 2.3, 3.1, 4.8, 5.0, 6.2, 7.7, 8.1, 9.4, 100, 10.2, 11.5};
  const std::vector<double> y{2.1, 2.9, 3.3, 5.2, 4.1, 6.8, 7.0, 9.3, 8.8, 6.0, 10.9, 11.1};
  std::vector<StatvarPtr> vars{variable("y", Column::from_doubles(y)), variable("x", Column::from_doubles(x))};
  describe_each(vars, 300, {});
  return vars;
}

struct Work : PreparedWork {
  prep::Preparation steps;  // as the dialogs build them: from the table's steps

  Work() : PreparedWork(measured(), "/data/measured.csv") {}
  // The window describes the new table after each step.
  void apply(const std::string& name, const prep::Preparation& next) {
    PreparedWork::apply(name, next);
    describe_each(session.variables(), 300, {});
  }
  void filter(const std::string& expression) {
    prep::Preparation next = table.preparation();
    next.filter.filters = {{"f", expression, true}};
    apply("Filter", next);
  }
  void compute(const std::string& name, const std::string& expression) {
    prep::Preparation next = table.preparation();
    next.computed.push_back({name, expression});
    apply("Compute " + name, next);
  }
  bool missing_at(const std::string& name, int64_t label) const {
    const StatvarPtr v = get(name);
    const auto at = v ? v->data.find_label(label) : std::nullopt;
    return at && v->data.is_missing(*at);
  }
  void undo(int n = 1) {
    for (int i = 0; i < n; ++i) session.undo_stack().undo();
  }
  void redo(int n = 1) {
    for (int i = 0; i < n; ++i) session.undo_stack().redo();
  }
};

TEST(LastingChanges, ATypeChangeHoldsThroughLaterStepsAndTheirUndo) {
  Work w;
  w.session.change_type(w.get("y"), kCategorical);  // with no step: on the loaded variable
  w.filter("y > 3");
  EXPECT_EQ(w.get("y")->type, kCategorical);
  w.session.change_type(w.get("x"), kCategorical);  // after a step: on the prepared copy
  w.compute("x2", "x * 2");
  EXPECT_EQ(w.get("x")->type, kCategorical);
  EXPECT_EQ(w.get("y")->type, kCategorical);
  w.filter("y > 5");  // the filter changed
  EXPECT_EQ(w.get("x")->type, kCategorical);

  w.undo(2);  // the filter and x2: the table after the type change
  EXPECT_EQ(w.get("x")->type, kCategorical);
  w.undo();  // the type change
  EXPECT_EQ(w.get("x")->type, kContinuous);
  w.redo();
  EXPECT_EQ(w.get("x")->type, kCategorical);
  w.redo(2);
  ASSERT_TRUE(w.get("x2"));
  EXPECT_EQ(w.get("x")->type, kCategorical);

  // Switching the steps off shows the table as loaded, which took the change.
  w.apply("No Steps", {});
  EXPECT_EQ(w.get("x"), w.table.source()[1]);
  EXPECT_EQ(w.get("x")->type, kCategorical);
  w.undo();

  w.undo(3);
  w.compute("x3", "x * 3");  // a new step after the type change was undone: x as loaded
  EXPECT_EQ(w.get("x")->type, kContinuous);
  EXPECT_EQ(w.get("y")->type, kCategorical);
}

TEST(LastingChanges, AnOutlierRemovalHoldsThroughAComputedVariableAndUndoInMixedOrder) {
  Work w;
  w.filter("y > 3");
  w.session.remove_outliers(w.get("x"));
  ASSERT_TRUE(w.missing_at("x", 9));
  w.compute("x2", "x * 2");
  EXPECT_TRUE(w.missing_at("x", 9));
  EXPECT_TRUE(w.missing_at("x2", 9));  // computed from the x the user kept
  // R: k <- y > 3; x[10] <- NA; cor(x[k], y[k], use = "complete.obs")
  EXPECT_NEAR(pearson_r(*w.get("x"), *w.get("y")), 0.966330603187204, 1e-12);
  EXPECT_NEAR(pearson_r(*w.get("x2"), *w.get("y")), 0.966330603187204, 1e-12);

  w.undo();  // x2
  EXPECT_TRUE(w.missing_at("x", 9));
  w.undo();  // the removal
  EXPECT_FALSE(w.missing_at("x", 9));
  EXPECT_FALSE(w.table.source()[1]->data.is_missing(9));
  w.redo(2);
  EXPECT_TRUE(w.missing_at("x", 9) && w.missing_at("x2", 9));
  w.undo(2);
  w.compute("x2", "x * 2");  // without the removal now
  EXPECT_FALSE(w.missing_at("x", 9) || w.missing_at("x2", 9));
  w.undo();
  w.session.remove_outliers(w.get("x"));
  w.filter("y > 5");
  EXPECT_TRUE(w.missing_at("x", 9));
  w.filter("y > 0");  // rows the removal saw and others
  EXPECT_EQ(w.get("x")->data.size(), 12u);
  EXPECT_TRUE(w.missing_at("x", 9));
  EXPECT_EQ(w.get("x")->data.missing_count(), 1u);
}

// Weighted, the table holds cases rather than its rows: a removal would not know its rows, so
// it is refused with what to do instead, and nothing is pushed.
TEST(LastingChanges, OutliersOfAWeightedTableAreRefusedWithTheWayToRemoveThem) {
  Work w;
  prep::Preparation weighted;
  weighted.computed.push_back({"n", "1 + (y > 10)"});
  weighted.weight = "n";
  w.apply("Weight", weighted);
  const int commands = w.session.undo_stack().count();
  try {
    w.session.remove_outliers(w.get("x"));
    ADD_FAILURE() << "the outliers were removed";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("Switch the weight off"), std::string::npos) << e.what();
  }
  EXPECT_EQ(w.session.undo_stack().count(), commands);
  EXPECT_FALSE(w.missing_at("x", 9));
}

// A variable a step made has nothing as loaded: the steps keep its changes themselves.
TEST(LastingChanges, ChangesOfAComputedVariableHoldThroughLaterSteps) {
  Work w;
  w.compute("x2", "x * 2");
  w.session.remove_outliers(w.get("x2"));
  w.session.change_type(w.get("x2"), kCategorical);
  EXPECT_FALSE(w.missing_at("x", 9));
  w.filter("y > 3");
  EXPECT_TRUE(w.missing_at("x2", 9));
  EXPECT_FALSE(w.missing_at("x", 9));
  EXPECT_EQ(w.get("x2")->type, kCategorical);
  w.undo(3);
  w.filter("y > 3");
  EXPECT_FALSE(w.missing_at("x2", 9));
  EXPECT_EQ(w.get("x2")->type, kContinuous);
}

TEST(LastingChanges, AReopenedProjectKeepsTheChangesForItsNextSteps) {
  const auto path =
      std::filesystem::temp_directory_path() / ("morvane_lasting_" + std::to_string(::getpid()) + ".tavrel");
  {
    Work w;
    w.session.change_type(w.get("y"), kCategorical);
    w.filter("y > 3");
    w.session.remove_outliers(w.get("x"));
    w.compute("x2", "x * 2");
    w.undo();
    w.compute("x3", "y + (y > 11) * 100");  // an outlier in the last row
    w.session.remove_outliers(w.get("x3"));
    w.session.save_project(path);
  }
  Session session;
  session.open_project(path);
  std::filesystem::remove(path);
  PreparedTable table;
  table.restore(session.variables(), session.state().preparation, session.state().unprepared);
  ASSERT_TRUE(table.can_change()) << table.fixed_reason();
  prep::Preparation next = table.preparation();
  next.filter.filters = {{"f", "y > 0", true}};
  session.undo_stack().push(new TablePreparationCommand(session, table, "Filter", next, table.preview(next), {}));
  ASSERT_EQ(session.variables().size(), 3u);
  const auto& y = session.variables()[0];
  const auto& x = session.variables()[1];
  const auto& x3 = session.variables()[2];
  EXPECT_EQ(y->type, kCategorical);
  EXPECT_EQ(x->data.size(), 12u);
  EXPECT_TRUE(x->data.is_missing(9));
  EXPECT_TRUE(x3->data.is_missing(11));
  EXPECT_EQ(x3->data.missing_count(), 1u);
  EXPECT_EQ(session.state().preparation.removed.size(), 2u);
}

}  // namespace
}  // namespace morvane::testing
