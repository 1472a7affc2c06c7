// The quick statistics view through its widgets: the filters and their buttons, the label,
// removing analyses, the scrollbar, the wheel and the export with its q-values.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <filesystem>

#include "../export/docx_reader.h"
#include "../qt_test_app.h"
#include "analysis/false_discovery.h"
#include "desktop/style.h"
#include "guiWidgets/custom_error_window.h"
#include "guiWidgets/flow_layout.h"
#include "guiWidgets/gui.h"
#include "guiWidgets/qstats_view.h"
#include "qstats_test_data.h"

using namespace morvane;
using namespace morvane::testing;

namespace {

// Ten analyses: (test, first variable, its type, second variable, its type, significant).
std::vector<StatAnalysisPtr> ten_analyses() {
  // The tests' counts rest on this table: six are significant (the 1st, 2nd, 4th, 6th, 8th and
  // 10th), five have a categorical variable, five a binary one, and T-Test and ANOVA come twice
  // each. A changed row shifts the totals in the expected labels.
  return {
      record(TEST_CHISQUARE, "sex", "binary", "city", "categorical", true),
      record(TEST_TTEST, "age", "continuous", "sex", "binary", true),
      record(TEST_ANOVA, "age", "continuous", "city", "categorical", false),
      record(TEST_PEARSONCORRELATION, "age", "continuous", "weight", "continuous", true),
      record(TEST_MANNWHITNEYUTEST, "weight", "continuous", "smoker", "binary", false),
      record(TEST_KRUSKALWALLIS, "weight", "continuous", "city", "categorical", true),
      record(TEST_SPEARMANCORRELATION, "score", "continuous", "weight", "continuous", false),
      record(TEST_TTEST, "score", "continuous", "smoker", "binary", true),
      record(TEST_CHISQUARE, "smoker", "binary", "city", "categorical", false),
      record(TEST_ANOVA, "score", "continuous", "group", "categorical", true),
  };
}

// The analyses as the session keeps them: a store holding each whole, in their order (each
// record has variables of its own).
std::shared_ptr<QuickResults> store_of(const std::vector<StatAnalysisPtr>& stats) {
  return std::make_shared<QuickResults>(kept_results({}, stats, 700));
}

// Puts the view in a shown window, with the progress bar it reports to, and drives it with
// simulated mouse, key and wheel events. The checks read back the label, the card and the button
// styles.
struct Harness {
  // Comes first because members are initialised in their order here, and a QWidget can't be built
  // before the QApplication exists.
  QApplication& app = qt_app();
  QWidget window;
  QProgressBar* bar = new QProgressBar(&window);
  QstatsContentFrameWidget* view = nullptr;

  explicit Harness(const std::vector<StatAnalysisPtr>& stats, QSize size = {1600, 900})
      : Harness(store_of(stats), size) {}
  explicit Harness(std::shared_ptr<QuickResults> results, QSize size = {1600, 900}) {
    auto* layout = new QVBoxLayout(&window);
    bar->hide();
    KelvorStyle::set_style(bar, QString::fromLatin1(PROGRESS_STYLE));
    layout->addWidget(bar);
    view = new QstatsContentFrameWidget(&window, std::move(results), AppSettings::setting(), bar);
    layout->addWidget(view, 1);
    window.resize(size);
    window.show();
    // EXPECT and not ASSERT: gtest's fatal checks return from the function, which a constructor
    // can't do. On failure the test therefore goes on with a window that may not be exposed.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
  }
  ~Harness() { close_messages(); }

  std::vector<StatAnalysisPtr> displayed() const {
    std::vector<StatAnalysisPtr> out;
    for (size_t i = 0; i < view->display_count(); ++i) out.push_back(view->displayed(i));
    return out;
  }

  // Static so that waits can poll it without a harness object. Hidden windows are left out,
  // because a closed one may stay among the top-level widgets until Qt deletes it.
  static std::vector<CustomMessageWindow*> messages() {
    std::vector<CustomMessageWindow*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<CustomMessageWindow*>(w); m && m->isVisible()) out.push_back(m);
    return out;
  }
  static void close_messages() {
    for (auto* m : messages()) m->close_window();
    QApplication::processEvents();
  }
  QString label() const { return view->nav_label()->text(); }
  QString shown_title() const { return view->card()->title_box()->toPlainText(); }
  // The button is looked up by its exact caption. An unknown one gives nullptr, as "Mann Whitney"
  // does, so pass the full text.
  void click(const QString& button) const { QTest::mouseClick(view->filter_button(button), Qt::LeftButton); }
  bool selected(const QString& button) const {
    return KelvorStyle::style_of(view->filter_button(button)) == "nav_selected.TButton";
  }
  // A positive delta turns the wheel up, towards earlier analyses; 120 is one notch in Qt's units.
  // sendEvent delivers before it returns, so the index can be checked at once.
  void wheel(QWidget* target, int delta, QPoint at = {5, 5}) const {
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
  }
  // Plays a drag by hand: press, move, release, since the view picks its analysis at the release.
  // The fraction is taken of maximum plus page step, the whole length of the bar; at 1.0 that
  // exceeds the maximum and Qt clamps the position to it.
  void drag_scrollbar_to(double fraction) const {
    QScrollBar* s = view->scrollbar();
    s->setSliderDown(true);
    s->setSliderPosition(static_cast<int>(fraction * (s->maximum() + s->pageStep())));
    s->setSliderDown(false);
  }
};

}  // namespace

// Type, test and significance are separate filters that must hold together, while a new type
// replaces the former one. The label's count and the button styles are checked side by side, so
// that what is drawn as selected can't drift from what is applied.
TEST(QstatsView, FilterButtonsCombineAndTheLabelSaysWhatIsShown) {
  Harness h(ten_analyses());
  EXPECT_EQ(h.label(), "Statistic 1 out of 10 (Search: All) (Type: All) (Test: All) (Significant Only: No)");
  EXPECT_EQ(h.shown_title(), "Results Chi-Squared Test: sex and city");
  EXPECT_TRUE(h.selected("All"));

  h.click("Categorical");
  EXPECT_EQ(h.label(),
            "Statistic 1 out of 5 (Search: All) (Type: Categorical) (Test: All) (Significant Only: No)");
  EXPECT_TRUE(h.selected("Categorical"));
  EXPECT_FALSE(h.selected("All"));
  h.click("ANOVA");  // both filters hold
  EXPECT_EQ(h.label(), "Statistic 1 out of 2 (Search: All) (Type: Categorical) (Test: ANOVA) (Significant Only: No)");
  EXPECT_TRUE(h.selected("Categorical"));
  EXPECT_TRUE(h.selected("ANOVA"));
  // Moves to the second ANOVA first, so that the next filter shortens the list below the current
  // position; the label must come back as 1 out of 1.
  h.view->show_next();
  // The click goes near the left edge, on the tick box: QTest aims at the centre by default, and a
  // wide check box reacts only over its box and text.
  QTest::mouseClick(h.view->significant_box(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(h.label(),
            "Statistic 1 out of 1 (Search: All) (Type: Categorical) (Test: ANOVA) (Significant Only: Yes)");
  EXPECT_EQ(h.shown_title(), "Results ANOVA (Analysis of Variance): score and group");

  // The binary filter replaces the categorical one; the test filter stays.
  h.click("Continous");
  // Score and group stays, as score is continuous. The label spells the type differently from the
  // button's caption, so the two strings are not interchangeable.
  EXPECT_EQ(h.label(), "Statistic 1 out of 1 (Search: All) (Type: Continuous) (Test: ANOVA) (Significant Only: Yes)");
  EXPECT_FALSE(h.selected("Categorical"));
  EXPECT_EQ(h.view->filter_button("Mann Whitney"), nullptr);  // buttons read "Mann Whitney U Test"
  h.click("Mann Whitney U Test");
  EXPECT_EQ(h.label(), "No statistic (Search: All) (Type: Continuous) (Test: Mann Whitney) (Significant Only: Yes)");
  EXPECT_TRUE(h.shown_title().isEmpty());

  // "All" clears both filters and their buttons, not the significance.
  h.click("All");
  EXPECT_EQ(h.label(), "Statistic 1 out of 6 (Search: All) (Type: All) (Test: All) (Significant Only: Yes)");
  for (const char* b : {"Continous", "Categorical", "Binary", "Mann Whitney U Test", "ANOVA"})
    EXPECT_FALSE(h.selected(b)) << b;
  EXPECT_TRUE(h.selected("All"));
}

TEST(QstatsView, SearchWithoutMatchClearsTheCardAndKeepsTheFocus) {
  Harness h(ten_analyses());
  h.view->search_field()->setFocus();
  QTest::keyClicks(h.view->search_field(), "WEIGHT");
  // Matching ignores case: WEIGHT finds the weight variable in the fourth to seventh analyses,
  // hence four.
  EXPECT_EQ(h.label(), "Statistic 1 out of 4 (Search: WEIGHT) (Type: All) (Test: All) (Significant Only: No)");
  QTest::keyClicks(h.view->search_field(), "zz");
  maybe_shoot(&h.window, "search_no_match");
  EXPECT_EQ(h.label(), "No statistic (Search: WEIGHTzz) (Type: All) (Test: All) (Significant Only: No)");
  EXPECT_TRUE(h.shown_title().isEmpty());
  EXPECT_TRUE(h.view->card()->tables().empty());
  EXPECT_TRUE(h.view->search_field()->hasFocus());
  // Holds just when maximum() is 0: with nothing to show, the page fills the whole bar and the
  // slider has nowhere to go.
  EXPECT_EQ(h.view->scrollbar()->pageStep(), h.view->scrollbar()->maximum() + h.view->scrollbar()->pageStep());
  h.view->search_field()->clear();
  QTest::keyClick(h.view->search_field(), Qt::Key_A);
  // Three analyses have age. The ANOVA of score and group isn't among them although its test name
  // has an a, so the search goes by the variables and not by the test.
  EXPECT_EQ(h.label(), "Statistic 1 out of 3 (Search: a) (Type: All) (Test: All) (Significant Only: No)");
}

TEST(QstatsView, ShowOnlySignificantKeepsOnlyResultsThatLastTheAdjustment) {
  auto stats = ten_analyses();
  for (const auto& a : stats) {
    // After this all ten lie above 0.05, the six with a significant p-value at 0.2 and the others
    // at 0.7. The filter must therefore drop results whose flag sig_p is still true.
    a->q_value = a->sig_p.value_or(false) ? 0.2 : 0.7;
    a->q_tests = 10;
  }
  // With the next line, two analyses fall below 0.05, and exactly they pass: Pearson's age and
  // weight, and the ANOVA of score and group.
  stats[3]->q_value = 0.02;
  stats[9]->q_value = 0.04;
  Harness h(stats);
  QTest::mouseClick(h.view->significant_box(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(h.label(), "Statistic 1 out of 2 (Search: All) (Type: All) (Test: All) (Significant Only: Yes)");
  EXPECT_EQ(h.displayed(), (std::vector<StatAnalysisPtr>{stats[3], stats[9]}));
  QTest::mouseClick(h.view->significant_box(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(h.view->display_count(), 10u);
}

// Removal has to keep the position valid: past the end it falls back by one, and with nothing left
// show_index() is empty. The filter stays, even when it no longer matches anything.
TEST(QstatsView, RemovingTheLastAndTheOnlyAnalysis) {
  auto stats = ten_analyses();
  Harness h(stats);
  QSignalSpy removed(h.view, &QstatsContentFrameWidget::statisticRemoved);
  h.click("T-Test");
  h.view->show_next();
  EXPECT_EQ(h.label(), "Statistic 2 out of 2 (Search: All) (Type: All) (Test: T-Test) (Significant Only: No)");
  QTest::mouseClick(h.view->card()->remove_button(), Qt::LeftButton);
  EXPECT_EQ(h.label(), "Statistic 1 out of 1 (Search: All) (Type: All) (Test: T-Test) (Significant Only: No)");
  EXPECT_EQ(h.shown_title(), "Results T-Test: age and sex");
  EXPECT_EQ(h.view->results()->size(), 9u);
  ASSERT_EQ(removed.count(), 1);
  EXPECT_EQ(removed.at(0).at(0).value<StatAnalysisPtr>(), stats[7]);

  QTest::mouseClick(h.view->card()->remove_button(), Qt::LeftButton);
  EXPECT_EQ(h.label(), "No statistic (Search: All) (Type: All) (Test: T-Test) (Significant Only: No)");
  EXPECT_FALSE(h.view->show_index());
  EXPECT_TRUE(h.shown_title().isEmpty());
  EXPECT_EQ(h.view->results()->size(), 8u);

  // The only analysis of an unfiltered view.
  Harness one({record(TEST_TTEST, "a", "continuous", "b", "binary", true)});
  QTest::mouseClick(one.view->card()->remove_button(), Qt::LeftButton);
  EXPECT_TRUE(one.view->results()->empty());
  EXPECT_EQ(one.label(), "No statistic (Search: All) (Type: All) (Test: All) (Significant Only: No)");
}

TEST(QstatsView, ScrollbarSelectsOnReleaseAndIgnoresArrowsAndPages) {
  Harness h(ten_analyses());
  // 0.35 of the length falls in the fourth tenth, so the fourth analysis is chosen. The release
  // then snaps the slider back to 30000, the start of that tenth: three pages of 10000.
  h.drag_scrollbar_to(0.35);
  EXPECT_EQ(h.label(), "Statistic 4 out of 10 (Search: All) (Type: All) (Test: All) (Significant Only: No)");
  EXPECT_EQ(h.view->scrolled_distance(), 0.0);
  EXPECT_EQ(h.view->scrollbar()->value(), 30000);
  EXPECT_EQ(h.view->scrollbar()->pageStep(), 10000);
  h.view->scrollbar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  h.view->scrollbar()->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(h.label(), "Statistic 4 out of 10 (Search: All) (Type: All) (Test: All) (Significant Only: No)");
  EXPECT_EQ(h.view->scrollbar()->value(), 30000);
  h.drag_scrollbar_to(1.0);
  EXPECT_EQ(h.label(), "Statistic 10 out of 10 (Search: All) (Type: All) (Test: All) (Significant Only: No)");

  // Keyboard paging moves one analysis, as the wheel does.
  h.view->card()->remove_button()->setFocus();
  // The key goes to the focused button and still reaches the view, which steps from the last
  // index, 9, to 8.
  QTest::keyClick(h.view->card()->remove_button(), Qt::Key_PageUp);
  EXPECT_EQ(*h.view->show_index(), 8u);
}

TEST(QstatsView, WheelMovesOneAnalysisAndStopsAtTheEnds) {
  Harness h(ten_analyses());
  QWidget* over = h.view->card()->title_box();
  h.wheel(over, 120);  // up at the first: nothing
  EXPECT_EQ(*h.view->show_index(), 0u);
  h.wheel(over, -120);
  EXPECT_EQ(*h.view->show_index(), 1u);
  h.drag_scrollbar_to(1.0);
  h.wheel(over, -120);  // down at the last: nothing
  h.wheel(over, -120);
  EXPECT_EQ(*h.view->show_index(), 9u);
  EXPECT_EQ(h.label(), "Statistic 10 out of 10 (Search: All) (Type: All) (Test: All) (Significant Only: No)");
  h.wheel(over, 120);
  EXPECT_EQ(*h.view->show_index(), 8u);
  // A zero delta is no step; an unbound view does not move.
  h.wheel(over, 0);
  EXPECT_EQ(*h.view->show_index(), 8u);
  h.view->unbind_scroll();
  h.wheel(over, -120);
  EXPECT_EQ(*h.view->show_index(), 8u);
  h.view->bind_scroll_wheel();
  h.view->bind_scroll_wheel();  // bound twice, still one step per event
  h.wheel(over, -120);
  EXPECT_EQ(*h.view->show_index(), 9u);
}

TEST(QstatsView, WheelOverALongLeftColumnScrollsItInstead) {
  std::string long_text;
  for (int i = 0; i < 150; ++i) long_text += "line " + std::to_string(i) + "\n";
  auto stats = ten_analyses();
  stats[0]->result_text = long_text;
  Harness h(stats, {1400, 700});
  QApplication::processEvents();
  StatisticResultsWidget* card = h.view->card();
  ASSERT_TRUE(card->descriptive_scroll_bar_set());
  // A scroll area receives its wheel events on the viewport, so the event is sent there and not to
  // the frame around it.
  QWidget* column = card->descriptive_canvas()->viewport();
  h.wheel(column, -120, {20, 20});
  EXPECT_EQ(*h.view->show_index(), 0u);
  // The index staying at 0 would also hold for an event that got lost; the moved scroll bar shows
  // that the column took it.
  EXPECT_GT(card->descriptive_canvas()->verticalScrollBar()->value(), 0);
  h.wheel(h.view->card()->title_box(), -120);
  EXPECT_EQ(*h.view->show_index(), 1u);
}

// init_stats() starts again at the first analysis while refresh_stats() stays where it was; both
// leave the filters alone. The test goes to the second analysis before either call, so the two can
// be told apart.
TEST(QstatsView, InitKeepsFiltersAndResetsThePosition) {
  auto stats = ten_analyses();
  stats.push_back(record(TEST_TTEST, "x", "continuous", "y", "binary", false));
  auto store = store_of(stats);
  // The eleventh comes back later, as an undone removal brings it.
  TakenQuickResults eleventh;
  // Copies the entry and its analysis out under the same pair() key, which must happen before
  // erase(10) takes the entry from the store.
  eleventh.results.push_back((*store)[10]);
  eleventh.kept.emplace_back((*store)[10].pair(), stats[10]);
  store->erase(10);
  Harness h(store);
  h.click("Binary");
  h.view->show_next();
  h.view->init_stats(store);
  EXPECT_EQ(h.label(), "Statistic 1 out of 5 (Search: All) (Type: Binary) (Test: All) (Significant Only: No)");
  // A refreshed, longer list keeps the position.
  h.view->show_next();
  // The eleventh has a binary variable, y, so it passes the filter and lifts the total from five
  // to six.
  store->merge(eleventh);
  h.view->refresh_stats();
  EXPECT_EQ(h.label(), "Statistic 2 out of 6 (Search: All) (Type: Binary) (Test: All) (Significant Only: No)");
}

TEST(QstatsView, ExportWritesTheAnalysesWithTheirQValues) {
  QTemporaryDir dir;
  const QString previous = QDir::currentPath();
  QDir::setCurrent(dir.path());  // the exporter's image folder lives beside the program
  struct Restore {
    QString path;
    // The working directory belongs to the whole process, so it is put back even when an ASSERT
    // leaves the test early. Declared after dir, this runs before the temporary folder is deleted.
    ~Restore() { QDir::setCurrent(path); }
  } restore{previous};
  auto stats = ten_analyses();
  for (const auto& a : stats) a->p_value = a->sig_p.value_or(false) ? 0.04 : 0.5;
  stats[1]->p_value = 0.0001;
  assign_q_values(stats);
  Harness h(stats);

  h.view->set_folder_asker([](QWidget*) { return QString(); });  // cancelled
  QTest::mouseClick(h.view->export_all_button(), Qt::LeftButton);
  EXPECT_FALSE(h.view->export_running());
  EXPECT_FALSE(h.bar->isVisible());

  const QString folder = dir.filePath("out");
  QDir().mkpath(folder);
  h.view->set_folder_asker([folder](QWidget*) { return folder; });
  h.click("T-Test");
  QSignalSpy finished(h.view, &QstatsContentFrameWidget::exportFinished);
  QTest::mouseClick(h.view->export_displayed_button(), Qt::LeftButton);
  // The click returns with the export under way: the bar is up and the export-all button is off.
  // The wait for exportFinished then runs the event loop.
  EXPECT_TRUE(h.view->export_running());
  EXPECT_TRUE(h.bar->isVisible());
  EXPECT_EQ(h.bar->maximum(), 4);
  EXPECT_TRUE(KelvorStyle::progress_text().startsWith("Export Statistics"));
  EXPECT_FALSE(h.view->export_all_button()->isEnabled());
  ASSERT_TRUE(finished.wait(60000));
  EXPECT_EQ(finished.at(0).at(0).toString(), "Documents saved in '" + folder + "'");
  EXPECT_FALSE(h.bar->isVisible());
  ASSERT_TRUE(QTest::qWaitFor([] { return Harness::messages().size() == 1; }, 5000));
  EXPECT_EQ(Harness::messages()[0]->windowTitle(), "[INFO] Export to file");

  const DocxPackage docx((folder + "/stats_part_1.docx").toStdString());
  const std::string text = text_of(docx.body());
  EXPECT_NE(text.find(*q_value_line(*stats[1])), std::string::npos);
  EXPECT_NE(text.find(*q_value_line(*stats[7])), std::string::npos);
  // Two analyses are written, yet the text speaks of ten tests: the adjustment counts what was
  // tested, not what is exported.
  EXPECT_NE(text.find("ran 10 tests"), std::string::npos);

  // Nothing displayed: no document, and the bar goes at the first poll.
  Harness::close_messages();
  const QString empty = dir.filePath("empty");
  QDir().mkpath(empty);
  h.view->set_folder_asker([empty](QWidget*) { return empty; });
  QTest::keyClicks(h.view->search_field(), "no such thing");
  ASSERT_TRUE(h.view->display_places().empty());
  QSignalSpy finished_empty(h.view, &QstatsContentFrameWidget::exportFinished);
  QTest::mouseClick(h.view->export_displayed_button(), Qt::LeftButton);
  ASSERT_TRUE(finished_empty.wait(60000));
  EXPECT_FALSE(h.bar->isVisible());
  EXPECT_TRUE(QDir(empty).entryList(QDir::Files).isEmpty());
}

// The card is drawn before the analyses have q-values. Test and store share the same analyses, so
// assigning the values reaches the view's data, and reload_if_stale() is the call that brings them
// onto the card.
TEST(QstatsView, QValuesArrivingWhenTheRunEndsReachTheShownCard) {
  auto stats = ten_analyses();
  Harness h(stats);
  EXPECT_EQ(h.view->card()->q_value_label(), nullptr);
  assign_q_values(stats);  // as the worker does once every pair is tested
  h.view->reload_if_stale();
  ASSERT_NE(h.view->card()->q_value_label(), nullptr);
  EXPECT_EQ(h.view->card()->q_value_label()->text().toStdString(), *q_value_line(*stats[0]));
}

TEST(QstatsView, InTheMainWindowRemovingLeavesTheWindowsListAndCardsShowQValues) {
  qt_app();
  const std::string sample = std::string(MORVANE_FIXTURES) + "/../../examples/sample.csv";
  VarnelGUI w(nullptr, "1.4", sample);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w.generating(); }, 60000));
  w.switch_to_qstats();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w.generating(); }, 60000));
  auto* view = qobject_cast<QstatsContentFrameWidget*>(w.view(NavOption::qstat));
  ASSERT_NE(view, nullptr);
  const size_t before = w.quick_analyses().size();
  ASSERT_GT(before, 1u);
  // The run's q-values reach the card shown while it ran.
  const StatAnalysisPtr shown = view->card()->stat();
  ASSERT_TRUE(shown && shown->q_value);
  ASSERT_NE(view->card()->q_value_label(), nullptr);
  EXPECT_EQ(view->card()->q_value_label()->text().toStdString(), *q_value_line(*shown));

  QTest::mouseClick(view->card()->remove_button(), Qt::LeftButton);
  EXPECT_EQ(w.quick_analyses().size(), before - 1);
  {
    const auto all = w.quick_analyses();
    EXPECT_EQ(std::find(all.begin(), all.end(), shown), all.end());
  }
  EXPECT_EQ(w.shown_qstats(), w.quick_analyses());
  // Shown again, the view keeps what was removed out.
  w.switch_to_descriptives();
  w.switch_to_qstats();
  EXPECT_EQ(view->results()->size(), before - 1);
  Harness::close_messages();
}

TEST(FlowLayout, WrapsWhatDoesNotFitAndKeepsEveryItemInside) {
  qt_app();
  QWidget bar;
  auto* flow = new FlowLayout(&bar, 4);
  std::vector<QWidget*> items;
  for (int i = 0; i < 5; ++i) {
    auto* item = new QWidget(&bar);
    // Heights alternate between 20 and 24, which brings out both the centring within a line and a
    // line height set by its tallest item.
    item->setFixedSize(100, 20 + 4 * (i % 2));
    flow->addWidget(item);
    items.push_back(item);
  }
  flow->setGeometry(QRect(0, 0, 1000, 30));
  // At 1000 wide the five items need 5 * 100 + 4 * 4 = 516 pixels, so they share one line, centred
  // on the same height.
  for (auto* item : items) EXPECT_EQ(item->geometry().center().y(), items[0]->geometry().center().y());
  EXPECT_EQ(flow->heightForWidth(1000), 24);

  flow->setGeometry(QRect(0, 0, 250, 100));
  int lines = 0, last_top = -100;
  for (auto* item : items) {
    EXPECT_LE(item->geometry().right(), 249);
    // Centring moves a 20 high item down by (24 - 20) / 2 = 2 pixels within its line, so a top has
    // to lie more than 4 lower to count as a new line.
    if (item->geometry().top() > last_top + 4) ++lines, last_top = item->geometry().top();
  }
  EXPECT_EQ(lines, 3);  // two a line
  // Two items take 204 of 250 pixels and a third would need 308. That gives lines of two, two and
  // one, the last one only 20 high as the fifth item is a low one.
  EXPECT_EQ(flow->heightForWidth(250), 24 + 4 + 24 + 4 + 20);
  EXPECT_EQ(flow->minimumSize().width(), 100);
}

TEST(QstatsView, AnExportOfMoreThanTenThousandResultsAsksFirst) {
  std::vector<StatAnalysisPtr> many;
  for (int k = 0; k < 10001; ++k) many.push_back(record(TEST_TTEST, "age", "continuous", "sex", "binary", k % 2));
  Harness h(many);
  int asked_for_folder = 0;
  h.view->set_folder_asker([&](QWidget*) {
    ++asked_for_folder;
    return QString();  // the folder chooser cancelled: nothing written
  });

  QTest::mouseClick(h.view->export_all_button(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([] { return Harness::messages().size() == 1; }, 5000));
  CustomMessageWindow* question = Harness::messages()[0];
  EXPECT_EQ(question->windowTitle(), "[WARNING] Export to file");
  // 10001 results at 100 a document fill 100 documents and start another, hence 101.
  EXPECT_EQ(question->text_area()->toPlainText(),
            "Exporting 10001 results writes 101 documents of up to 100 results each, which takes a while. Export "
            "them all?");
  EXPECT_EQ(asked_for_folder, 0);
  question->close_window();  // "Close": no export
  EXPECT_EQ(asked_for_folder, 0);

  // "Export" closes the question and goes on to the folder.
  QTest::mouseClick(h.view->export_all_button(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([] { return Harness::messages().size() == 1; }, 5000));
  ASSERT_TRUE(Harness::messages()[0]->extra_button());
  QTest::mouseClick(Harness::messages()[0]->extra_button(), Qt::LeftButton);
  EXPECT_EQ(asked_for_folder, 1);
  EXPECT_TRUE(QTest::qWaitFor([] { return Harness::messages().empty(); }, 5000));
  // No more than 10,000 displayed: no question. A search through that many texts runs on a
  // worker.
  QTest::keyClicks(h.view->search_field(), "no such thing");
  // Right after typing, the old list may still stand; checks on the displayed places have to wait
  // until searching() turns false.
  EXPECT_TRUE(h.view->searching());
  EXPECT_TRUE(h.bar->isVisible());  // how far the search is
  ASSERT_TRUE(QTest::qWaitFor([&] { return !h.view->searching(); }, 30000));
  EXPECT_FALSE(h.bar->isVisible());
  EXPECT_TRUE(h.view->display_places().empty());
  QTest::mouseClick(h.view->export_displayed_button(), Qt::LeftButton);
  EXPECT_EQ(asked_for_folder, 2);
  EXPECT_FALSE(h.view->export_running());
}
