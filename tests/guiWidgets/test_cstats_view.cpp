// The custom statistics view: the newest analysis last, filters, removal, the one-of-each
// child windows and an export without analyses.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QDir>

#include "../qt_test_app.h"
#include "app/global_settings.h"
#include "data/classify.h"
#include "guiWidgets/result_card.h"
#include "guiWidgets/cstats_view.h"
#include "guiWidgets/custom_error_window.h"
#include "guiWidgets/predictor_window.h"
#include "guiWidgets/select_stat_var.h"
#include "analysis/workers.h"
#include "session/state_copy.h"

using namespace morvane;

namespace {

// The type is set by hand and no descriptives are generated, so these variables serve for names,
// labels and searches. All of them hold the same three values.
StatvarPtr var(const std::string& name) {
  auto v = std::make_shared<Statvar>();
  v->name = name;
  v->type = kContinuous;
  v->data = Column::from_doubles({1, 2, 3});
  return v;
}

// Nothing is computed here: the result text is put together from the arguments, so a test can tell
// from it which analysis the card shows. An empty `significant` leaves the analysis with no
// verdict at all, which is not the same as false.
StatAnalysisPtr analysis(const std::string& a, const std::string& b, std::optional<bool> significant,
                         const std::string& test = "Pearson Correlation Test") {
  auto s = std::make_shared<StatAnalysis>(std::vector<AnalysisItem>{var(a), var(b)});
  s->test = test;
  // Taken back out of the item list, so v1 is the same object as the first item rather than a
  // second variable with the same name.
  s->v1 = std::get<StatvarPtr>(s->statvars[0]);
  s->result_text = test + " of " + a + " and " + b;
  s->sig_p = significant;
  s->success = true;
  return s;
}

struct Harness {
  // Members are initialised in the order they are declared, and Qt needs its application object
  // before the first QWidget, so this reference has to stay above the window.
  QApplication& app = morvane::testing::qt_app();  // before any widget
  QWidget window;
  QProgressBar* bar = new QProgressBar(&window);
  Session session;
  CstatsContentFrameWidget* view = nullptr;

  // The initial analyses enter the session before the view is built, so the view has to pick up
  // what is already there as well as later additions.
  explicit Harness(std::vector<StatAnalysisPtr> initial = {}) {
    session.add_custom_analyses(std::move(initial));
    auto* layout = new QVBoxLayout(&window);
    bar->hide();
    layout->addWidget(bar);
    view = new CstatsContentFrameWidget(&window, {var("x"), var("y")}, session, AppSettings::setting(), bar);
    layout->addWidget(view, 1);
    window.resize(1200, 800);
    window.show();
  }

  std::string label() const { return view->nav_label()->text().toStdString(); }
  std::string shown_text() const {
    // The placeholder lets a comparison fail with readable text when the card holds no analysis,
    // instead of following a null pointer.
    return view->card()->stat() ? view->card()->stat()->result_text : std::string("<none>");
  }
};

}  // namespace

TEST(CstatsView, ShowsTheNewestAnalysisAfterARun) {
  Harness h;
  EXPECT_FALSE(h.view->card_shown());
  EXPECT_EQ(h.label(), "No statistic (Search: All) (Significant Only: No)");

  h.session.add_custom_analyses({analysis("a", "b", true), analysis("c", "d", false)});
  EXPECT_EQ(h.label(), "Statistic 2 out of 2 (Search: All) (Significant Only: No)");
  // Three more, as a run adds them: the view follows the session.
  h.session.add_custom_analyses({analysis("e", "z", true), analysis("f", "z", true), analysis("g", "z", true)});
  EXPECT_TRUE(h.view->card_shown());
  EXPECT_EQ(h.label(), "Statistic 5 out of 5 (Search: All) (Significant Only: No)");
  EXPECT_EQ(h.shown_text(), "Pearson Correlation Test of g and z");

  // Browsing: PageUp goes back one; the wheel past the first does nothing.
  h.view->step(-1);
  EXPECT_EQ(h.label(), "Statistic 4 out of 5 (Search: All) (Significant Only: No)");
  // The view stands at index 3, so three of these six steps reach index 0 and the other three have
  // nowhere to go.
  for (int i = 0; i < 6; ++i) h.view->step(-1);
  EXPECT_EQ(*h.view->show_index(), 0u);

  // Removing the shown last analysis shows the one before.
  h.view->step(10);
  // Four single steps lead from index 0 to index 4, the last of five, so the removal below hits
  // the analysis of g and z even if the jump of ten moved nothing.
  for (int i = 0; i < 4; ++i) h.view->step(1);
  h.view->card()->remove_button()->click();
  EXPECT_EQ(h.session.cstats().size(), 4u);
  EXPECT_EQ(h.label(), "Statistic 4 out of 4 (Search: All) (Significant Only: No)");
  EXPECT_EQ(h.shown_text(), "Pearson Correlation Test of f and z");
  // The removal is undone as one step, and the analysis is back where it was.
  EXPECT_TRUE(h.session.undo_stack().undoText().startsWith(QStringLiteral("Remove Statistic")));
  h.session.undo_stack().undo();
  EXPECT_EQ(h.session.cstats().size(), 5u);
  EXPECT_EQ(h.label(), "Statistic 5 out of 5 (Search: All) (Significant Only: No)");
}

TEST(CstatsView, FiltersBySignificanceAndSearch) {
  Harness h({analysis("a", "b", true), analysis("age", "outcome", std::nullopt, "AutoPrediction"),
             analysis("c", "d", false)});
  EXPECT_EQ(h.label(), "Statistic 3 out of 3 (Search: All) (Significant Only: No)");
  h.view->significant_box()->click();
  EXPECT_EQ(h.view->display_stats().size(), 1u);  // the predictor search has no significance
  EXPECT_EQ(h.label(), "Statistic 1 out of 1 (Search: All) (Significant Only: Yes)");
  h.view->significant_box()->click();

  QTest::keyClicks(h.view->search_field(), "AGE");
  EXPECT_EQ(h.label(), "Statistic 1 out of 1 (Search: AGE) (Significant Only: No)");
  EXPECT_EQ(h.shown_text(), "AutoPrediction of age and outcome");
  // Filtering must not take the focus from the field while the user types. The second condition
  // accepts a run in which no widget of the application has the focus.
  EXPECT_TRUE(h.view->search_field()->hasFocus() || !QApplication::focusWidget());
  // Without clearing, the next keys would be added to the text already typed and the search would
  // be "AGEnothing".
  h.view->search_field()->clear();
  QTest::keyClicks(h.view->search_field(), "nothing");
  EXPECT_FALSE(h.view->card_shown());
  EXPECT_EQ(h.label(), "No statistic (Search: nothing) (Significant Only: No)");
}

TEST(CstatsView, OpensOneWindowOfEachKindAndRebindsTheWheelOnClose) {
  Harness h;
  // The flag is shared by the whole process, so a window left open by an earlier test would show
  // up here first.
  ASSERT_FALSE(global_settings::is_custom_stat_window_open());
  h.view->variable_test_button()->click();
  ASSERT_NE(h.view->select_window(), nullptr);
  auto* first = h.view->select_window();
  EXPECT_TRUE(global_settings::is_custom_stat_window_open());
  EXPECT_FALSE(h.view->wheel_bound());
  EXPECT_NE(first->findChild<SelectStatVarFrame*>(), nullptr);
  h.view->variable_test_button()->click();  // already open: nothing happens
  EXPECT_EQ(h.view->select_window(), first);

  // The predictor window has its own flag.
  h.view->find_predictor_button()->click();
  ASSERT_NE(h.view->predictor_window(), nullptr);
  EXPECT_NE(h.view->predictor_window()->findChild<FindPredictorFrame*>(), nullptr);
  EXPECT_TRUE(global_settings::is_find_predictor_window_open());

  first->close();
  EXPECT_FALSE(global_settings::is_custom_stat_window_open());
  EXPECT_EQ(h.view->select_window(), nullptr);
  // The predictor window is still open at this point: closing the selection window alone is enough
  // to bind the wheel again.
  EXPECT_TRUE(h.view->wheel_bound());
  emit h.view->predictor_window()->saveAndClose();
  EXPECT_FALSE(global_settings::is_find_predictor_window_open());
}

TEST(CstatsView, ExportWithoutAnalysesWritesNothingAndHidesTheBar) {
  Harness h;
  QTemporaryDir dir;
  // Stands in for the folder dialog. It captures the directory by reference, so the directory must
  // outlive the export.
  h.view->set_folder_asker([&](QWidget*) { return dir.path(); });
  QSignalSpy finished(h.view, &CstatsContentFrameWidget::exportFinished);
  h.view->export_button()->click();
  // The wait counts only signals that arrive while it runs, so the export has to finish through
  // the event loop, after click() has returned.
  ASSERT_TRUE(finished.wait(20000));
  EXPECT_FALSE(h.bar->isVisible());
  EXPECT_TRUE(QDir(dir.path()).entryList({"*.docx"}).isEmpty());
  for (auto* w : h.view->findChildren<CustomMessageWindow*>()) w->close_window();
}

TEST(CstatsView, AnOutOfDateAnalysisRunsAgainInOneUndoableStep) {
  Harness h;
  std::vector<double> xs, ys;
  for (int i = 0; i < 30; ++i) {
    xs.push_back(10 + (i * 7) % 11 + 0.3 * i);
    ys.push_back(20 + (i * 5) % 9 + 0.6 * i);
  }
  // The other x values lie between 10 and 28.7; this one would have been 10 + 7 + 3.6 = 20.6.
  xs[12] = 400;  // far beyond the fences
  auto x = std::make_shared<Statvar>(Value(std::string("x")), Column::from_doubles(xs));
  auto y = std::make_shared<Statvar>(Value(std::string("y")), Column::from_doubles(ys));
  describe_each({x, y}, 300, {});
  h.session.load_variables({x, y}, "t.csv");
  // The analysis shares its variable objects with the session, so removing the outlier there
  // changes the very data this result was computed from.
  auto a = std::make_shared<StatAnalysis>(std::vector<AnalysisItem>{x, y});
  ASSERT_TRUE(a->compile(600, 0.6));
  // A copy is needed because running again replaces the text inside the same analysis object.
  const std::string before = a->result_text;
  h.session.add_custom_analyses({a});
  StatisticResultsWidget* card = h.view->card();
  EXPECT_FALSE(card->stale_row()->isVisibleTo(card));

  h.session.remove_outliers(x);
  EXPECT_TRUE(card->stale_row()->isVisibleTo(card));
  morvane::testing::maybe_shoot(&h.window, QStringLiteral("cstats_out_of_date"));
  // The new texts say what the data were filtered by, as the replaced ones did.
  const std::string filter_line = "Analysis of 29 of 30 rows: x < 400";
  h.view->set_preparation_lines([&] { return std::vector<std::string>{filter_line}; });
  card->run_again_button()->click();
  // The new run ends after the click has returned, so the event loop is kept going until the view
  // reports that it is done.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !h.view->rerunning(); }, 30000));
  EXPECT_FALSE(card->stale_row()->isVisibleTo(card));
  EXPECT_NE(a->result_text, before);  // the outlier no longer counts
  // The first occurrence of the line must also be the one at the very end. The tail is 35
  // characters long, so in a text of 135 the line must first be found at 100; an earlier copy
  // gives a smaller position and fails. The size test comes first because the unsigned subtraction
  // would wrap on a shorter text.
  const auto ends_once_with_line = [&](const std::string& text) {
    const std::string tail = filter_line + "\n";
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0 &&
           text.find(filter_line) == text.size() - tail.size();
  };
  EXPECT_TRUE(ends_once_with_line(a->result_text)) << a->result_text;
  if (a->report_text) EXPECT_TRUE(ends_once_with_line(*a->report_text)) << *a->report_text;
  // This compares pointers, so copies holding equal data would not pass.
  EXPECT_EQ(analysis_variables(*a), (std::vector<StatvarPtr>{x, y}));  // still the session's variables
  EXPECT_TRUE(h.session.undo_stack().undoText().startsWith(QStringLiteral("Run Again")));

  // Only the new run is undone: the old text returns while x still lacks its outlier, so the card
  // must call the analysis out of date again.
  h.session.undo_stack().undo();
  EXPECT_EQ(a->result_text, before);
  EXPECT_TRUE(card->stale_row()->isVisibleTo(card));
  h.session.undo_stack().undo();  // the outliers are back: up to date again
  EXPECT_FALSE(card->stale_row()->isVisibleTo(card));
}
