// The predictor search window: the three places of a name, key search, the checks before a
// run, and the run on its worker: added when it succeeds, reported when it fails, nothing
// when cancelled.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include "../qt_test_app.h"
#include "data/classify.h"
#include "data/fileloader.h"
#include "guiWidgets/custom_error_window.h"
#include "guiWidgets/predictor_window.h"

using namespace morvane;

namespace {

// A user's double click: press and release, then the second press that makes it double.
void double_click(QListWidget* list, QListWidgetItem* item) {
  QApplication::processEvents();
  const QPoint at = list->visualItemRect(item).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

StatvarPtr typed(const std::string& name, const std::string& type) {
  auto v = std::make_shared<Statvar>();
  v->name = name;
  v->type = type;
  v->data = Column::from_doubles({1, 2, 3});
  return v;
}

// The predictor fixture table, classified as the descriptives worker would.
std::vector<StatvarPtr> fixture_vars() {
  auto vars =
      parse_dataframe(FileLoader().load(std::string(MORVANE_FIXTURES) + "/predictors/predictors_fixture.csv")).variables;
  for (const auto& v : vars) v->generate_descriptives();
  return vars;
}

std::vector<StatvarPtr> birthweight_vars() {
  auto vars = parse_dataframe(FileLoader().load(std::string(MORVANE_FIXTURES) + "/predictors/birthwt.csv")).variables;
  for (const auto& v : vars) v->generate_descriptives();
  return vars;
}

struct Boxes {
  std::vector<std::string> shown;  // "title|text"
  bool answer = false;
};

struct Harness {
  QApplication& app = morvane::testing::qt_app();  // before any widget
  QWidget window;
  Session session;
  int refreshes = 0;
  Boxes boxes;
  FindPredictorFrame* frame = nullptr;

  explicit Harness(std::vector<StatvarPtr> vars) {
    frame = new FindPredictorFrame(&window, 1200, std::move(vars), nullptr, AppSettings::setting(), session,
                                   [this](bool reload, bool redraw) { refreshes += reload && redraw; });
    frame->set_box_asker([this](FindPredictorFrame::Box, const QString& title, const QString& text) {
      boxes.shown.push_back((title + "|" + text).toStdString());
      return boxes.answer;
    });
    window.resize(900, 600);
    frame->resize(900, 600);
    window.show();
  }

  void double_click_left(const QString& name) {
    QListWidget* list = frame->left_list();
    const auto items = list->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << name.toStdString();
    double_click(list, items.front());
  }
};

QStringList names(std::initializer_list<const char*> list) {
  QStringList out;
  for (const char* n : list) out << n;
  return out;
}

}  // namespace

TEST(FindPredictor, NamesMoveBetweenTheThreePlaces) {
  Harness h({typed("bmi", kContinuous), typed("Age", kContinuous), typed("id", kLabel), typed("BP", kContinuous),
             typed("sex", kBinary), typed("when", kDatetime)});
  EXPECT_EQ(h.frame->left_names(), names({"Age", "BP", "bmi", "sex", "when"}));  // no label, case-sensitive order
  EXPECT_EQ(h.frame->outcome_label()->text(), "<double-click from left>");

  h.double_click_left("sex");
  h.double_click_left("bmi");
  h.double_click_left("Age");
  EXPECT_EQ(h.frame->outcome(), "sex");
  EXPECT_EQ(h.frame->outcome_label()->text(), "sex");
  EXPECT_EQ(h.frame->predictor_names(), names({"Age", "bmi"}));
  EXPECT_EQ(h.frame->left_names(), names({"BP", "when"}));

  // Clearing puts the outcome back at its place without regard to case.
  h.frame->clear_outcome();
  EXPECT_EQ(h.frame->left_names(), names({"BP", "sex", "when"}));
  EXPECT_EQ(h.frame->outcome_label()->text(), "<double-click from left>");

  // "Add Selected →": the first selected name becomes the outcome, the rest predictors.
  h.frame->left_list()->clearSelection();
  h.frame->left_list()->item(0)->setSelected(true);  // BP
  h.frame->left_list()->item(2)->setSelected(true);  // when
  h.frame->button("Add Selected →")->click();
  EXPECT_EQ(h.frame->outcome(), "BP");
  EXPECT_EQ(h.frame->predictor_names(), names({"Age", "bmi", "when"}));
  EXPECT_EQ(h.frame->left_names(), names({"sex"}));

  // "Remove Selected" with nothing selected does nothing; with a selection, names go back.
  h.frame->predictor_list()->clearSelection();
  h.frame->button("Remove Selected")->click();
  EXPECT_EQ(h.frame->predictor_names().size(), 3);
  h.frame->button("Select All", 1)->click();
  h.frame->button("Remove Selected")->click();
  EXPECT_TRUE(h.frame->predictor_names().isEmpty());
  EXPECT_EQ(h.frame->left_names(), names({"Age", "bmi", "sex", "when"}));

  // A double click in the predictor list returns the clicked name when none is selected.
  h.double_click_left("when");
  EXPECT_EQ(h.frame->predictor_names(), names({"when"}));
  QListWidget* predictors = h.frame->predictor_list();
  predictors->clearSelection();
  double_click(predictors, predictors->item(0));
  EXPECT_TRUE(h.frame->predictor_names().isEmpty());
}

TEST(FindPredictor, KeySearchWrapsThroughNamesOfThatLetter) {
  Harness h({typed("Age", kContinuous), typed("BP", kContinuous), typed("bmi", kContinuous)});
  QListWidget* list = h.frame->left_list();
  QTest::keyClick(list, Qt::Key_B);
  EXPECT_EQ(list->selectedItems().front()->text(), "BP");
  QTest::keyClick(list, Qt::Key_B);
  ASSERT_EQ(list->selectedItems().size(), 1);
  EXPECT_EQ(list->selectedItems().front()->text(), "bmi");
  QTest::keyClick(list, Qt::Key_B);
  EXPECT_EQ(list->selectedItems().front()->text(), "BP");
  // Return is the keyboard's double click.
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(h.frame->outcome(), "BP");
}

TEST(FindPredictor, ChecksBeforeARunAndReportsAFailedSearch) {
  Harness h(fixture_vars());
  QSignalSpy finished(h.frame, &FindPredictorFrame::searchFinished);
  h.frame->button("Find Predictor")->click();
  EXPECT_EQ(h.boxes.shown, (std::vector<std::string>{
                               "No Outcome|Please double-click a variable on the left to set the outcome."}));
  EXPECT_FALSE(h.frame->running());

  h.double_click_left("outcome");
  h.boxes.answer = false;
  h.frame->button("Find Predictor")->click();
  EXPECT_EQ(h.boxes.shown.back(), "No Predictors|No predictors selected. Continue anyway?");
  EXPECT_FALSE(h.frame->running());

  // "Yes": the search runs without predictors, fails, and says so; nothing is added.
  h.boxes.answer = true;
  h.frame->button("Find Predictor")->click();
  ASSERT_TRUE(finished.wait(60000));
  EXPECT_FALSE(finished.back().at(0).toBool());
  EXPECT_TRUE(h.session.cstats().empty());
  auto* message = h.frame->findChild<CustomMessageWindow*>();
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->windowTitle(), "[ERROR] Quick Stats");
  EXPECT_TRUE(message->text_area()->toPlainText().startsWith(
      "There was a problem in generating the following Statistics:\nStatistics for (outcome, ) - "));
  message->close_window();
}

TEST(FindPredictor, ARunAddsItsAnalysisAndACancelledOneAddsNothing) {
  Harness h(fixture_vars());
  QSignalSpy finished(h.frame, &FindPredictorFrame::searchFinished);
  h.double_click_left("outcome");
  for (const char* name : {"strong", "noise1", "sex", "dose"}) h.double_click_left(name);

  // Cancelled while it runs (the search takes many steps; the cancel comes before the first
  // poll): nothing is added and the window is ready for another run.
  h.frame->button("Find Predictor")->click();
  EXPECT_TRUE(h.frame->running());
  EXPECT_TRUE(h.frame->search_progress()->isVisible());
  EXPECT_FALSE(h.frame->button("Find Predictor")->isEnabled());
  ASSERT_TRUE(h.frame->button("Cancel")->isVisible());
  h.frame->button("Cancel")->click();
  ASSERT_TRUE(finished.wait(60000));
  EXPECT_FALSE(finished.back().at(0).toBool());
  EXPECT_TRUE(h.session.cstats().empty());
  EXPECT_EQ(h.refreshes, 0);
  EXPECT_EQ(h.frame->findChild<CustomMessageWindow*>(), nullptr);
  EXPECT_FALSE(h.frame->search_progress()->isVisible());

  // Run again to the end: one "AutoPrediction" analysis joins the list and the view refreshes.
  h.frame->button("Find Predictor")->click();
  ASSERT_TRUE(finished.wait(120000));
  EXPECT_TRUE(finished.back().at(0).toBool());
  ASSERT_EQ(h.session.cstats().size(), 1u);
  EXPECT_EQ(h.session.cstats()[0]->test, "AutoPrediction");
  EXPECT_EQ(h.session.cstats()[0]->v1->name, "outcome");
  EXPECT_EQ(h.refreshes, 1);
  EXPECT_TRUE(h.frame->button("Find Predictor")->isEnabled());
}

TEST(FindPredictor, RefusesCasesWeightedByCounts) {
  const auto vars = fixture_vars();
  Harness h(vars);
  ProjectState weighted;  // work whose cases are weighted
  weighted.variables = vars;
  weighted.preparation.weight = "n";
  h.session.restore(std::move(weighted), "weighted.tavrel");
  h.double_click_left("outcome");
  h.frame->button("Find Predictor")->click();
  ASSERT_EQ(h.boxes.shown.size(), 1u);
  EXPECT_EQ(h.boxes.shown[0],
            "Weighted Cases|The predictor search cannot use the weight n: copies of one row would sit in both its "
            "training and its test folds. Switch the weight off to run it.");
  EXPECT_FALSE(h.frame->running());
}

TEST(FindPredictor, TheCheckBoxKeepsAPredictorDerivedFromTheOutcome) {
  // low = bwt < 2500 g: bwt alone separates low; the search leaves it out unless the box is
  // ticked, and the result text's fourth line says which happened.
  Harness h(birthweight_vars());
  QSignalSpy finished(h.frame, &FindPredictorFrame::searchFinished);
  h.double_click_left("low");
  for (const char* name : {"age", "bwt", "lwt"}) h.double_click_left(name);
  QCheckBox* keep = h.frame->keep_derived_box();
  ASSERT_NE(keep, nullptr);
  EXPECT_EQ(keep->accessibleName(), "Keep predictors that look derived from the outcome");
  EXPECT_FALSE(keep->isChecked());

  const auto fourth_line = [](const StatAnalysis& a) { return QString::fromStdString(a.result_text).split('\n').value(3); };
  h.frame->button("Find Predictor")->click();
  EXPECT_FALSE(keep->isEnabled());  // the running search keeps the choice it started with
  ASSERT_TRUE(finished.wait(120000));
  ASSERT_EQ(h.session.cstats().size(), 1u);
  EXPECT_TRUE(fourth_line(*h.session.cstats()[0]).startsWith("Left out as probably derived from the outcome"));

  QTest::mouseClick(keep, Qt::LeftButton, {}, QPoint(8, keep->height() / 2));
  ASSERT_TRUE(keep->isChecked());
  h.frame->button("Find Predictor")->click();
  ASSERT_TRUE(finished.wait(120000));
  ASSERT_EQ(h.session.cstats().size(), 2u);
  const StatAnalysis& kept = *h.session.cstats()[1];
  EXPECT_TRUE(kept.keep_derived_predictors);  // so that running it again keeps it too
  EXPECT_TRUE(fourth_line(kept).startsWith("Kept although probably derived from the outcome"));
}
