#include <gtest/gtest.h>

#include <QClipboard>
#include <QMimeData>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <filesystem>
#include <set>

#include "../qt_test_app.h"
#include "analysis/workers.h"
#include "app/global_settings.h"
#include "data/fileloader.h"
#include "data/prep/missing_codes.h"
#include "guiWidgets/custom_error_window.h"
#include "data/prep/missing_codes.h"
#include "guiWidgets/descriptive_view.h"
#include "guiWidgets/figure_view.h"
#include "guiWidgets/plot_editor.h"
#include "guiWidgets/variable_card.h"
#include "session/session.h"

using namespace morvane;

namespace {

// The first operand is turned into a std::string because two string literals cannot be joined with
// +.
const std::string SAMPLE = std::string(MORVANE_FIXTURES) + "/../../examples/sample.csv";

// The sample table's variables, described and drawn as the main window's worker does.
std::vector<StatvarPtr> sample_vars(size_t count = 0) {
  // The 300 is the figure height: FigureClickOpensTheEditor finds it again in the figure's layout,
  // unchanged by the size at which a card paints it.
  auto described = describe_variables(FileLoader().load(SAMPLE), 300);
  auto vars = described.variables;
  // Only ever shortens. A count of 0 means the whole table, and a count above the table's size
  // leaves the list as it is; without the second test, resize would append null pointers.
  if (count && count < vars.size()) vars.resize(count);
  return vars;
}

// Returns the first variable with that name. The name has to exist in the table, as callers
// dereference the result directly.
StatvarPtr find(const std::vector<StatvarPtr>& vars, const std::string& name) {
  for (const auto& v : vars)
    if (v->name == name) return v;
  // ADD_FAILURE is used because the fatal googletest macros return without a value and so do not
  // compile in a function that returns one.
  ADD_FAILURE() << "no variable " << name;
  return nullptr;
}

// The view in a window of its own, as the main window holds it.
struct Harness {
  QWidget window;
  QProgressBar* bar = new QProgressBar(&window);
  Session session;
  DescriptiveContentFrameWidget* view = nullptr;
  QStringList questions;  // what the view asked to confirm
  bool confirm = true;

  explicit Harness(std::vector<StatvarPtr> vars, QSize size = {1400, 900}) {
    auto* layout = new QVBoxLayout(&window);
    bar->hide();
    layout->addWidget(bar);
    session.load_variables(vars, "table.csv");
    view = new DescriptiveContentFrameWidget(&window, std::move(vars), AppSettings::setting(), bar);
    view->set_session(&session);
    view->set_confirmer([this](const QString&, const QString& question) {
      questions << question;
      return confirm;
    });
    layout->addWidget(view, 1);
    window.resize(size);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    settle();
  }
  ~Harness() { close_messages(); }

  // Waits up to two seconds for the deferred draw, then runs the events that the draw itself
  // posted. A timeout is recorded as a failure but does not stop the test.
  void settle() const {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->draw_pending(); }, 2000));
    QApplication::processEvents();
  }
  QString label() const { return view->nav_label()->text(); }
  // Has four entries on any page; a card without a variable gives an empty string. The lone last
  // page of nine variables therefore reads as one name followed by three empty strings.
  std::vector<std::string> card_names() const {
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i) names.push_back(view->card(i)->variable() ? view->card(i)->variable()->name : "");
    return names;
  }
  // A delta of 120 is one wheel notch in Qt, and a negative one turns towards the user, which
  // pages forward. The pixel delta is left empty, so the angle delta alone carries the movement.
  // sendEvent delivers synchronously, which is why the event can live on the stack.
  void wheel(QWidget* target, int delta, QPoint at = {5, 5}) const {
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
    settle();
  }
  // Drags the thumb to `value` and lets it go.
  void drag(int value) const {
    // Hides the progress bar member of the same name; in this method `bar` is the view's
    // scrollbar.
    QScrollBar* bar = view->scrollbar();
    // The order matters: Qt emits sliderMoved only while the slider is down, and sliderReleased
    // only when it goes from down to up. Setting the position alone would look like a program's
    // change, not a drag.
    bar->setSliderDown(true);
    bar->setSliderPosition(value);
    bar->setSliderDown(false);
    settle();
  }
  static std::vector<CustomMessageWindow*> messages() {
    QApplication::processEvents();  // a message window shows itself once the loop runs
    std::vector<CustomMessageWindow*> found;
    // A closed window can stay in this list until Qt deletes it, so visibility decides whether it
    // counts as open.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<CustomMessageWindow*>(w); m && m->isVisible()) found.push_back(m);
    return found;
  }
  static void close_messages() {
    // The loop runs over a list taken once, so closing windows does not disturb the iteration.
    for (auto* m : messages()) m->close_window();
    QApplication::processEvents();
  }
};

// Keeps the order of the buttons on the card; the tests compare whole lists, with "Remove
// Outliers" last.
std::vector<QString> button_texts(const DescriptiveVariableWidget* card) {
  std::vector<QString> texts;
  for (auto* b : card->action_buttons()) texts.push_back(b->text());
  return texts;
}

}  // namespace

// Nine variables make pages that start at variables 1, 5 and 9. The wheel goes to the end and back
// to the start, then the keys go one page on and back.
TEST(DescriptiveView, NineVariablesPageByWheelAndKeys) {
  morvane::testing::qt_app();
  Harness h(sample_vars(9));
  EXPECT_EQ(h.label(), "Variable 1 - 4 out of 9 (Search: All) (Type: All)");
  EXPECT_EQ(h.card_names(), (std::vector<std::string>{"patient_id", "age", "sex", "group"}));
  // One notch down pages forward wherever the pointer is outside a scrolling table.
  h.wheel(h.view->nav_label(), -120);
  EXPECT_EQ(h.label(), "Variable 5 - 8 out of 9 (Search: All) (Type: All)");
  // A QScrollBar has wheel handling of its own, so this checks that a notch over it still moves by
  // one whole page.
  h.wheel(h.view->scrollbar(), -120);
  EXPECT_EQ(h.label(), "Variable 9 out of 9 (Search: All) (Type: All)");
  // Index 8 is the ninth variable; the other three cards must have been emptied of the page
  // before.
  EXPECT_EQ(h.card_names(), (std::vector<std::string>{h.view->display_vars()[8]->name, "", "", ""}));
  EXPECT_EQ(h.view->card(1)->stats_table(), nullptr);
  h.wheel(h.view->nav_label(), -120);  // nothing beyond the last
  EXPECT_EQ(h.label(), "Variable 9 out of 9 (Search: All) (Type: All)");
  h.wheel(h.view->nav_label(), 0);  // no delta, no move
  EXPECT_EQ(h.label(), "Variable 9 out of 9 (Search: All) (Type: All)");
  h.wheel(h.view->nav_label(), 120);
  EXPECT_EQ(h.label(), "Variable 5 - 8 out of 9 (Search: All) (Type: All)");
  // Binding twice still pages once per notch.
  h.view->bind_scroll_wheel();
  h.wheel(h.view->nav_label(), 120);
  EXPECT_EQ(h.label(), "Variable 1 - 4 out of 9 (Search: All) (Type: All)");
  // Released, the wheel leaves the pages alone.
  h.view->unbind_scroll();
  h.wheel(h.view->nav_label(), -120);
  EXPECT_EQ(h.label(), "Variable 1 - 4 out of 9 (Search: All) (Type: All)");
  h.view->bind_scroll_wheel();
  // Page Down and Page Up do what the wheel does.
  h.view->search_field()->setFocus();
  // The key is sent to the search field, so paging has to work while the user is typing there.
  QTest::keyClick(h.view->search_field(), Qt::Key_PageDown);
  h.settle();
  EXPECT_EQ(h.label(), "Variable 5 - 8 out of 9 (Search: All) (Type: All)");
  QTest::keyClick(h.view->search_field(), Qt::Key_PageUp);
  h.settle();
  EXPECT_EQ(h.label(), "Variable 1 - 4 out of 9 (Search: All) (Type: All)");
}

TEST(DescriptiveView, ScrollbarDragLandsOnPages) {
  morvane::testing::qt_app();
  {
    // With eight variables the track has eight steps. The bottom is step 8, which lies beyond the
    // last page start, so the release goes back to index 4 and shows variables 5 to 8.
    Harness h(sample_vars(8));
    h.drag(h.view->scrollbar()->maximum());
    EXPECT_EQ(h.label(), "Variable 5 - 8 out of 8 (Search: All) (Type: All)");
    // No drag distance may be left over after the release, or it would no longer agree with the
    // page shown.
    EXPECT_EQ(h.view->scrolled_distance(), 0.0);
    // The last page puts the bar back at its very end, although the release moved the start from
    // step 8 to index 4.
    EXPECT_EQ(h.view->scrollbar()->value(), h.view->scrollbar()->maximum());
    // A press and release without a drag keeps the page.
    h.view->scrollbar()->setSliderDown(true);
    h.view->scrollbar()->setSliderDown(false);
    h.settle();
    EXPECT_EQ(h.label(), "Variable 5 - 8 out of 8 (Search: All) (Type: All)");
    h.drag(0);
    EXPECT_EQ(h.label(), "Variable 1 - 4 out of 8 (Search: All) (Type: All)");
  }
  {
    // Nine variables give ten steps (9 + 9 mod 4), and the start is limited to step 8. The bottom
    // therefore reaches index 8, the ninth variable, instead of returning to index 4.
    Harness h(sample_vars(9));
    QScrollBar* bar = h.view->scrollbar();
    h.drag(bar->maximum());  // the bottom reaches the lone ninth variable
    EXPECT_EQ(h.label(), "Variable 9 out of 9 (Search: All) (Type: All)");
    // In the ten steps of nine variables, starts of 0.4 and 0.5 are steps 4 and 5; both are
    // released to index 4, so the page is 5 - 8.
    h.drag(bar->maximum() / 2);  // the middle: page two
    EXPECT_EQ(h.label(), "Variable 5 - 8 out of 9 (Search: All) (Type: All)");
    // A click in the trough below the thumb pages on.
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    h.settle();
    EXPECT_EQ(h.label(), "Variable 9 out of 9 (Search: All) (Type: All)");
  }
}

TEST(DescriptiveView, WheelOverALongSummaryTableScrollsTheTable) {
  morvane::testing::qt_app();
  auto vars = sample_vars(9);
  // At 900 by 500 the cards are too low for some summary tables, which is what gives a table a
  // scrollbar to test.
  Harness h(vars, {900, 500});
  DescriptiveVariableWidget* card = nullptr;
  for (int i = 0; i < 4; ++i)
    if (h.view->card(i)->descriptive_scroll_bar_set()) card = h.view->card(i);
  // Stops here with a clear reason when every table fits; going on would dereference a null card.
  ASSERT_NE(card, nullptr) << "no card with a scrolling table at this size";
  QScrollBar* lines = card->stats_table()->verticalScrollBar();
  EXPECT_EQ(lines->value(), 0);
  // A scroll area receives its wheel events on the viewport, so that is where a real pointer would
  // send them.
  h.wheel(card->stats_table()->viewport(), -120);
  // One notch moves one line, where Qt's usual step is three. The page label below must stay as it
  // was, since the table has used up the notch.
  EXPECT_EQ(lines->value(), 1);
  EXPECT_EQ(h.label(), "Variable 1 - 4 out of 9 (Search: All) (Type: All)");
}

TEST(DescriptiveView, SearchAndFiltersCombine) {
  morvane::testing::qt_app();
  auto vars = sample_vars();
  Harness h(vars);
  // Typed in capitals to show that the search ignores case, while the label repeats the text
  // exactly as typed.
  QTest::keyClicks(h.view->search_field(), "AGE");
  h.settle();
  EXPECT_EQ(h.label(), "Variable 1 out of 1 (Search: AGE) (Type: All)");
  EXPECT_EQ(h.card_names(), (std::vector<std::string>{"age", "", "", ""}));
  // The redraw after each letter must not take the focus away, or the next letter typed would be
  // lost.
  EXPECT_TRUE(h.view->search_field()->hasFocus());
  h.view->search_field()->clear();
  h.settle();

  QTest::mouseClick(h.view->filter_button("Binary"), Qt::LeftButton);
  h.settle();
  EXPECT_EQ(KelvorStyle::style_of(h.view->filter_button("Binary")), "nav_selected.TButton");
  EXPECT_EQ(KelvorStyle::style_of(h.view->filter_button("All")), "nav_not_selected.TButton");
  for (const auto& v : h.view->display_vars()) EXPECT_EQ(v->type, "binary") << v->name;
  const size_t binaries = h.view->display_vars().size();
  // With fewer than two binary variables the search below could not be seen to narrow the filtered
  // list.
  ASSERT_GE(binaries, 2u);
  QTest::keyClicks(h.view->search_field(), "SMO");
  h.settle();
  ASSERT_EQ(h.view->display_vars().size(), 1u);
  EXPECT_EQ(h.view->display_vars()[0]->name, "smoker");
  EXPECT_EQ(h.label(), "Variable 1 out of 1 (Search: SMO) (Type: Binary)");
  // The filter applies the search that is already typed.
  QTest::mouseClick(h.view->filter_button("Continuous"), Qt::LeftButton);
  h.settle();
  // "SMO" matches only smoker, which is binary, so type and search together leave nothing.
  // Replacing the type must not clear the search.
  EXPECT_EQ(h.label(), "No variables (Search: SMO) (Type: Continuous)");

  // A new list keeps the filter and the search applied, as the buttons still show them.
  h.view->update_vars(vars);
  h.settle();
  EXPECT_EQ(h.label(), "No variables (Search: SMO) (Type: Continuous)");

  // "Date" without date variables: four empty cards.
  h.view->search_field()->clear();
  // The view gets a list that really lacks date variables, so an empty result comes from the
  // filter and not from the search, which is cleared just before.
  std::vector<StatvarPtr> no_dates;
  for (const auto& v : vars)
    if (v->type != "datetime") no_dates.push_back(v);
  h.view->update_vars(no_dates);
  QTest::mouseClick(h.view->filter_button("Date"), Qt::LeftButton);
  h.settle();
  EXPECT_EQ(h.label(), "No variables (Search: All) (Type: Date)");
  // Checks title, table and figure as well as the variable, as a card could drop its variable and
  // still show the previous one's contents.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(h.view->card(i)->variable(), nullptr);
    EXPECT_EQ(h.view->card(i)->title_text(), "");
    EXPECT_EQ(h.view->card(i)->stats_table(), nullptr);
    EXPECT_FALSE(h.view->card(i)->figure_view()->has_figure());
  }
  QTest::mouseClick(h.view->filter_button("All"), Qt::LeftButton);
  h.settle();
  EXPECT_EQ(h.view->display_vars().size(), no_dates.size());
}

TEST(DescriptiveView, GrowingListKeepsThePageAndANewListStartsOver) {
  morvane::testing::qt_app();
  auto vars = sample_vars();
  Harness h({});
  EXPECT_EQ(h.label(), "No variables (Search: All) (Type: All)");
  // The lists of 2, 6 and 9 hold the same objects in the same order, each one extending the list
  // before, as when a worker hands over more and more results.
  h.view->update_vars({vars.begin(), vars.begin() + 2});
  h.settle();
  EXPECT_EQ(h.label(), "Variable 1 - 2 out of 2 (Search: All) (Type: All)");
  h.view->update_vars({vars.begin(), vars.begin() + 6});
  h.settle();
  EXPECT_EQ(h.label(), "Variable 1 - 4 out of 6 (Search: All) (Type: All)");
  h.view->page_forward();
  h.settle();
  EXPECT_EQ(h.label(), "Variable 5 - 6 out of 6 (Search: All) (Type: All)");
  // More variables arrive: the second page stays and fills.
  h.view->update_vars({vars.begin(), vars.begin() + 9});
  h.settle();
  EXPECT_EQ(h.label(), "Variable 5 - 8 out of 9 (Search: All) (Type: All)");
  // The second page starts at index 4, so its fourth card holds index 4 + 3 = 7.
  EXPECT_EQ(h.card_names()[3], vars[7]->name);
  // Another table: the first page of it.
  auto other = sample_vars();
  // These variables have the same names as before but are new objects. Starting over at the first
  // page shows that the view does not take equal names for the same table.
  h.view->update_vars(other);
  h.settle();
  EXPECT_EQ(h.label(), "Variable 1 - 4 out of 11 (Search: All) (Type: All)");
  // Compares pointers, because the names alone could not tell the new table's card from the old
  // one's.
  EXPECT_EQ(h.view->card(0)->variable(), other[0]);
  // An emptied list clears the cards of the previous table.
  h.view->update_vars({});
  h.settle();
  EXPECT_EQ(h.label(), "No variables (Search: All) (Type: All)");
  EXPECT_EQ(h.view->card(0)->variable(), nullptr);
}

// With a filter or a weight active, every card says so under its title; without, it says nothing.
TEST(DescriptiveView, CardsShowTheActiveFilterAndWeight) {
  morvane::testing::qt_app();
  auto vars = sample_vars();
  Harness h(vars);
  const std::vector<std::string> lines{"Analysis of 152 of 344 rows: species == \"Adelie\"",
                                       "Cases weighted by Freq (2201 cases from 32 rows)."};
  h.view->set_preparation_lines(lines);
  h.view->update_vars(sample_vars());
  h.settle();
  const QString shown = h.view->card(0)->preparation_text();
  EXPECT_EQ(shown, QString::fromStdString(lines[0] + " " + lines[1]));
  EXPECT_EQ(h.view->card(1)->preparation_text(), shown);
  h.view->set_preparation_lines({});
  h.view->update_vars(sample_vars());
  h.settle();
  EXPECT_EQ(h.view->card(0)->preparation_text(), "");
}

// The exported document's header also states the missing-value codes (its counts leave the
// coded cells out); the cards keep to the filter and weight lines.
TEST(DescriptiveView, TheDocumentStatesTheMissingValueCodesTheCardsDoNot) {
  morvane::testing::qt_app();
  auto vars = sample_vars();
  Harness h(vars);
  const std::vector<std::string> lines{"Analysis of 152 of 344 rows: species == \"Adelie\""};
  h.view->set_preparation_lines(lines);
  EXPECT_EQ(h.view->document_lines(), lines);  // no codes yet
  ProjectState state = h.session.state();
  state.preparation.missing_codes["age"] = prep::parse_missing_codes("-99, 990..999");
  h.session.restore(state, {});
  EXPECT_EQ(h.view->document_lines(),
            (std::vector<std::string>{lines[0], "Missing-value codes: age = -99,990..999"}));
  EXPECT_EQ(h.view->preparation_lines(), lines);
}

TEST(DescriptiveView, CardsShowTitleLabelTableAndButtonsByType) {
  morvane::testing::qt_app();
  auto vars = sample_vars();
  find(vars, "age")->label = "Age at inclusion (years)";
  Harness h(vars);
  DescriptiveVariableWidget* card = h.view->card(0);
  const std::map<std::string, std::vector<QString>> expected{
      {"continuous", {"Change to Categorical", "Change to Label"}},
      {"categorical", {"Change to Continuous", "Change to Label"}},
      {"binary", {"Change to Continuous", "Change to Label"}},
      {"label", {"Change to Continuous", "Change to Categorical"}},
      {"datetime", {}}};
  std::set<std::string> seen;
  for (const auto& v : vars) {
    card->load_variable(v);
    std::vector<QString> want = expected.count(v->type) ? expected.at(v->type) : std::vector<QString>{};
    if (v->has_outliers) want.push_back("Remove Outliers");
    EXPECT_EQ(button_texts(card), want) << v->name << " " << v->type;
    seen.insert(v->type);
    // Rows alternate cream and white, headed Statistic and Value.
    QTreeWidget* table = card->stats_table();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->headerItem()->text(0), "Statistic");
    EXPECT_EQ(table->topLevelItemCount(), static_cast<int>(v->get_stats_labels().size()));
    EXPECT_EQ(table->topLevelItem(0)->background(0).color(), QColor("#F5EBD4"));
    EXPECT_EQ(table->topLevelItem(1)->background(1).color(), QColor("#FFFFFF"));
    // Heard: the figure's title, then its kind and variable; each button names the variable.
    EXPECT_FALSE(card->figure_view()->accessibleName().isEmpty());
    EXPECT_FALSE(card->figure_view()->accessibleName().contains(QLatin1Char('<')));
    EXPECT_EQ(card->figure_view()->accessibleDescription(), QString::fromStdString(*v->fig_type + " of " + v->name));
    for (auto* button : card->findChildren<QPushButton*>())
      if (button->isVisible() && (button->text().startsWith("Change to") || button->text() == "Remove Outliers"))
        EXPECT_TRUE(button->accessibleName().contains(QString::fromStdString(v->name))) << button->accessibleName().toStdString();
  }
  EXPECT_TRUE(seen.count("continuous") && seen.count("categorical") && seen.count("binary") &&
              seen.count("datetime"));
  card->load_variable(find(vars, "age"));
  EXPECT_EQ(card->subtitle_text(), "Age at inclusion (years)");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !card->figure_view()->render_pending(); }, 10000));
  morvane::testing::maybe_shoot(&h.window, "desc_card_with_label");
  card->load_variable(find(vars, "sex"));
  EXPECT_EQ(card->subtitle_text(), "");
  EXPECT_EQ(card->reason_text(), "");

  // An identifier says why it is not for statistics, until a button makes it a variable.
  const StatvarPtr id = find(vars, "patient_id");
  ASSERT_EQ(id->type, "label");
  card->load_variable(id);
  EXPECT_EQ(card->reason_text(), "Identifier: the values are the row numbers");
  ASSERT_FALSE(button_texts(card).empty());
  card->action_buttons().front()->click();  // "Change to Continuous"
  EXPECT_EQ(id->type, "continuous");
  EXPECT_EQ(card->reason_text(), "");

  // An 80-character name in a narrow pane: 47 characters and "...".
  auto long_name = std::make_shared<Statvar>(*find(vars, "age"));
  long_name->name = std::string(80, 'x');
  h.window.resize(700, 700);
  h.settle();
  card->load_variable(long_name);
  EXPECT_EQ(card->title_text(), QString(47, QLatin1Char('x')) + "...");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !card->figure_view()->render_pending(); }, 10000));
  morvane::testing::maybe_shoot(&h.window, "desc_card_long_name");

  // A value wider than 200 pixels makes its column 220 pixels wide.
  auto wide = std::make_shared<Statvar>(*find(vars, "group"));
  std::string category(120, 'w');
  wide->descriptives["top_categ"] = category;
  card->load_variable(wide);
  EXPECT_EQ(card->stats_table()->columnWidth(1), 220);

  // In the window of a 1366 x 768 laptop the labels give way and every value is whole.
  h.window.resize(1092, 614);
  h.settle();
  card->load_variable(find(vars, "age"));
  h.settle();
  QTreeWidget* table = card->stats_table();
  EXPECT_LT(table->columnWidth(0), table->property("labelWidth").toInt());
  const QFontMetrics metrics = table->fontMetrics();
  for (int row = 0; row < table->topLevelItemCount(); ++row) {
    const QString value = table->topLevelItem(row)->text(1);
    EXPECT_LE(metrics.horizontalAdvance(value), table->columnWidth(1)) << value.toStdString();
    EXPECT_EQ(table->topLevelItem(row)->toolTip(0), table->topLevelItem(row)->text(0));
  }
  EXPECT_LE(table->columnWidth(0) + table->columnWidth(1), table->viewport()->width());
}

// The summary and the figure of the variable shown copy with Ctrl+C: the table as HTML and
// tab-separated text, the figure as an image.
TEST(DescriptiveView, CardCopiesItsSummaryAndFigure) {
  morvane::testing::qt_app();
  auto vars = sample_vars();
  Harness h(vars);
  DescriptiveVariableWidget* card = h.view->card(0);
  card->load_variable(find(vars, "age"));
  QTreeWidget* table = card->stats_table();
  QGuiApplication::clipboard()->clear();
  table->setFocus();
  QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
  const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(copied->hasHtml());
  const QStringList lines = copied->text().split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), table->topLevelItemCount() + 1);
  EXPECT_EQ(lines.front(), "Statistic\tValue");
  EXPECT_EQ(lines[1], table->topLevelItem(0)->text(0) + "\t" + table->topLevelItem(0)->text(1));

  // A new variable in the same card copies its own rows.
  card->load_variable(find(vars, "sex"));
  table->actions().front()->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts).size(), table->topLevelItemCount() + 1);

  QAction* copy_figure = nullptr;
  for (QAction* a : card->figure_view()->actions())
    if (a->text() == "Copy figure") copy_figure = a;
  ASSERT_NE(copy_figure, nullptr);
  copy_figure->trigger();
  EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasImage());
}

TEST(DescriptiveView, TypeChangesAndTheirFailure) {
  morvane::testing::qt_app();
  auto vars = sample_vars();
  Harness h(vars);
  DescriptiveVariableWidget* card = h.view->card(0);
  const StatvarPtr age = find(vars, "age");
  card->load_variable(age);
  ASSERT_EQ(age->type, "continuous");
  // A continuous card starts with this button. The change works on the shared variable itself, so
  // the test reads the result from `age` and not from the card.
  QTest::mouseClick(card->action_buttons().at(0), Qt::LeftButton);  // "Change to Categorical"
  QApplication::processEvents();
  EXPECT_EQ(age->type, "categorical");
  EXPECT_EQ(age->fig_type.value_or(""), "Bar Plot");
  EXPECT_EQ(button_texts(card), (std::vector<QString>{"Change to Continuous", "Change to Label"}));
  EXPECT_TRUE(Harness::messages().empty());

  // Text cannot become continuous: the message says so and the variable keeps its type.
  const StatvarPtr city = find(vars, "city");
  // Type and rows are noted before the click because a failed change must leave both untouched; a
  // half-done change could keep the type but lose the statistics.
  const std::string before = city->type;
  const auto rows_before = city->get_stats_labels();
  card->load_variable(city);
  // Found by its text, since city's type is not fixed here and a continuous card would have no
  // such button.
  QPushButton* to_continuous = nullptr;
  for (auto* b : card->action_buttons())
    if (b->text() == "Change to Continuous") to_continuous = b;
  ASSERT_NE(to_continuous, nullptr);
  QTest::mouseClick(to_continuous, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(city->type, before);
  EXPECT_EQ(city->get_stats_labels(), rows_before);
  const auto shown = Harness::messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->windowTitle(), "[ERROR] Change Type");
  EXPECT_EQ(shown[0]->text_area()->toPlainText(),
            "An error occurred while trying to change the variable type. Make sure that the values in the "
            "variable allow the change.");
  EXPECT_EQ(card->variable(), city);  // the card shows the variable again
}

TEST(DescriptiveView, RemoveOutliersRedrawsWithoutThem) {
  morvane::testing::qt_app();
  // 30 values and one far beyond the upper fence.
  std::vector<double> values;
  for (int i = 0; i < 30; ++i) values.push_back(10.0 + (i % 10) * 0.37 + i * 0.01);
  values.push_back(500.0);
  auto var = std::make_shared<Statvar>(Value(std::string("reaction_time")), Column::from_doubles(values));
  describe_each({var}, 300, {});
  ASSERT_EQ(var->type, "continuous");
  ASSERT_TRUE(var->has_outliers);
  Harness h({var});
  DescriptiveVariableWidget* card = h.view->card(0);
  EXPECT_EQ(button_texts(card),
            (std::vector<QString>{"Change to Categorical", "Change to Label", "Remove Outliers"}));
  // Cancelled: nothing changes.
  h.confirm = false;
  QTest::mouseClick(card->action_buttons().back(), Qt::LeftButton);
  EXPECT_EQ(h.questions, QStringList{QStringLiteral("Remove 1 outlier from reaction_time?")});
  EXPECT_TRUE(var->has_outliers);
  EXPECT_EQ(h.session.undo_stack().count(), 0);

  h.confirm = true;
  QTest::mouseClick(card->action_buttons().back(), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_FALSE(var->has_outliers);
  EXPECT_EQ(button_texts(card), (std::vector<QString>{"Change to Categorical", "Change to Label"}));
  EXPECT_EQ(card->stats_table()->topLevelItem(2)->text(0), "Removed Entries");
  EXPECT_EQ(card->stats_table()->topLevelItem(2)->text(1), "1");
  EXPECT_TRUE(Harness::messages().empty());

  // Undone, the card shows the variable with its outlier again.
  EXPECT_EQ(h.session.undo_stack().undoText(), QStringLiteral("Remove Outliers (reaction_time)"));
  h.session.undo_stack().undo();
  EXPECT_TRUE(var->has_outliers);
  EXPECT_EQ(button_texts(card),
            (std::vector<QString>{"Change to Categorical", "Change to Label", "Remove Outliers"}));
  EXPECT_EQ(card->stats_table()->topLevelItem(2)->text(1), "0");
}

TEST(DescriptiveView, FigureClickOpensTheEditor) {
  morvane::testing::qt_app();
  Harness h(sample_vars(4));
  DescriptiveVariableWidget* card = h.view->card(1);
  FigureView* figure = card->figure_view();
  ASSERT_TRUE(figure->has_figure());
  // Painted at the card's size, off the user-interface thread: the image is as large as the
  // widget in device pixels, while the variable keeps its own size for export.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !figure->render_pending(); }, 10000));
  EXPECT_EQ(figure->image_size(), figure->size() * figure->devicePixelRatioF());
  EXPECT_EQ(card->variable()->figure->at("layout").at("height").get<double>(), 300.0);
  // A resize renders again at the new size.
  h.window.resize(1100, 800);
  QApplication::processEvents();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !figure->render_pending(); }, 10000));
  EXPECT_EQ(figure->image_size(), figure->size() * figure->devicePixelRatioF());

  QSignalSpy clicked(h.view, &DescriptiveContentFrameWidget::figureClicked);
  const auto editors = [] {
    std::vector<PlotEditor*> out;
    for (auto* w : QApplication::topLevelWidgets())
      if (auto* e = qobject_cast<PlotEditor*>(w); e && e->isVisible()) out.push_back(e);
    return out;
  };
  QTest::mouseClick(figure, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(clicked.count(), 1);
  EXPECT_EQ(clicked.at(0).at(0).value<StatvarPtr>(), card->variable());
  ASSERT_EQ(editors().size(), 1u);
  EXPECT_TRUE(global_settings::is_editor_window_open());
  PlotEditor* editor = editors().front();
  EXPECT_EQ(editor->windowModality(), Qt::ApplicationModal);
  // While it is open, another click (here by the keyboard) opens nothing.
  figure->setFocus();
  QTest::keyClick(figure, Qt::Key_Return);
  EXPECT_EQ(clicked.count(), 1);
  EXPECT_EQ(editors().size(), 1u);
  // Saving a new title shows on the card once the editor is gone.
  editor->title_controls().text->setText(QStringLiteral("Edited in the editor"));
  emit editor->title_controls().text->editingFinished();
  QTest::mouseClick(editor->save_button(), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_FALSE(global_settings::is_editor_window_open());
  EXPECT_TRUE(editors().empty());
  EXPECT_EQ(card->variable()->figure->at("layout").at("title").at("text"), "Edited in the editor");
  EXPECT_TRUE(figure->render_pending() || figure->has_figure());
  // The saved edit is one undoable step of the work.
  const QString name = QString::fromStdString(card->variable()->name);
  EXPECT_EQ(h.session.undo_stack().undoText(), QStringLiteral("Edit Plot (%1)").arg(name));
  h.session.undo_stack().undo();
  EXPECT_NE(card->variable()->figure->at("layout").at("title").at("text"), "Edited in the editor");
  h.session.undo_stack().redo();
  // The keyboard opens it too.
  figure->setFocus();
  QTest::keyClick(figure, Qt::Key_Return);
  EXPECT_EQ(clicked.count(), 2);
  ASSERT_EQ(editors().size(), 1u);
  editors().front()->close();  // the close button cancels
  QApplication::processEvents();
  EXPECT_FALSE(global_settings::is_editor_window_open());
}

TEST(DescriptiveView, ExportWritesTheDocumentOnAWorker) {
  morvane::testing::qt_app();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString previous = QDir::currentPath();
  QDir::setCurrent(dir.path());  // the exporter's image folder lives beside the program
  // Changes back to the old folder even when an ASSERT leaves the test early. It is declared after
  // `dir` and so destroyed before it, which means the temporary folder is no longer the current
  // one when it is removed.
  struct Restore {
    QString path;
    ~Restore() { QDir::setCurrent(path); }
  } restore{previous};
  Harness h(sample_vars());
  // A cancelled dialog: no bar, no message.
  h.view->set_save_path_asker([](QWidget*) { return QString(); });
  QTest::mouseClick(h.view->export_all_button(), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_FALSE(h.bar->isVisible());
  EXPECT_FALSE(h.view->export_running());
  EXPECT_TRUE(Harness::messages().empty());

  const QString path = dir.filePath("descriptives.docx");
  // Captures the path by value, as the view keeps this function beyond the statement.
  h.view->set_save_path_asker([path](QWidget*) { return path; });
  QTest::keyClicks(h.view->search_field(), "a");  // displayed: names with an "a"
  h.settle();
  // The spy has to exist before the click, or a quick export could finish unseen.
  QSignalSpy finished(h.view, &DescriptiveContentFrameWidget::exportFinished);
  QTest::mouseClick(h.view->export_displayed_button(), Qt::LeftButton);
  // Checked straight after the click, before the event loop can deliver the worker's end; the
  // export must already be marked as running by then.
  EXPECT_TRUE(h.view->export_running());
  EXPECT_TRUE(h.bar->isVisible());
  // One step per displayed variable, not per variable of the table, since this button exports only
  // what the search has left.
  EXPECT_EQ(h.bar->maximum(), static_cast<int>(h.view->display_vars().size()));
  EXPECT_FALSE(h.view->export_all_button()->isEnabled());
  ASSERT_TRUE(finished.wait(60000));
  EXPECT_EQ(finished.at(0).at(0).toString(), "Document saved as " + path);
  EXPECT_FALSE(h.bar->isVisible());
  EXPECT_TRUE(h.view->export_all_button()->isEnabled());
  // A size check only: it rules out an empty or barely started file but says nothing of the
  // contents.
  EXPECT_GT(std::filesystem::file_size(path.toStdString()), 1000u);
  const auto shown = Harness::messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->windowTitle(), "[INFO] Export to file");
  EXPECT_EQ(shown[0]->text_area()->toPlainText(), "Document saved as " + path);

  // A target that cannot be written is named in the message and starts nothing.
  Harness::close_messages();
  h.view->set_save_path_asker([&](QWidget*) { return dir.filePath("missing/folder/out.docx"); });
  QTest::mouseClick(h.view->export_all_button(), Qt::LeftButton);
  // The unwritable path is noticed before a worker starts, so no finished signal is awaited here.
  EXPECT_FALSE(h.view->export_running());
  ASSERT_EQ(Harness::messages().size(), 1u);
  EXPECT_TRUE(Harness::messages()[0]->text_area()->toPlainText().contains("missing/folder/out.docx"));
}

// Loading other work stops a running export; the view is ready again and the work unlocked.
TEST(DescriptiveView, LoadingOtherWorkStopsARunningExport) {
  morvane::testing::qt_app();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Harness h(sample_vars());
  const QString path = dir.filePath("descriptives.docx");
  h.view->set_save_path_asker([path](QWidget*) { return path; });
  QSignalSpy finished(h.view, &DescriptiveContentFrameWidget::exportFinished);
  QTest::mouseClick(h.view->export_all_button(), Qt::LeftButton);
  ASSERT_TRUE(h.view->export_running());
  EXPECT_TRUE(h.session.reading());
  EXPECT_FALSE(h.view->card(0)->action_buttons().front()->isEnabled());

  h.session.load_variables(sample_vars(2), "other.csv");  // before the export could hand over
  ASSERT_EQ(finished.count(), 1);
  EXPECT_EQ(finished.at(0).at(0).toString(), "Export stopped");
  EXPECT_FALSE(h.view->export_running());
  EXPECT_FALSE(h.session.reading());
  EXPECT_TRUE(h.view->export_all_button()->isEnabled());
  EXPECT_TRUE(h.view->card(0)->action_buttons().front()->isEnabled());
}

// A window narrower than the filter bar's one line wraps the label and the export buttons
// onto further lines: every control stays whole and inside the view.
TEST(DescriptiveView, NarrowWindowWrapsTheFilterBarInsteadOfWideningIt) {
  morvane::testing::qt_app();
  for (const int width : {1400, 900, 720}) {
    Harness h(sample_vars(), {width, 800});
    // A bar that could not wrap would force a larger minimum width on the view and push it beyond
    // the window.
    EXPECT_LE(h.view->width(), width) << width;
    for (auto* button : h.view->findChildren<QPushButton*>()) {
      // Keeps only the buttons that share the label's parent, which is the filter bar; the buttons
      // on the cards are skipped.
      if (!button->isVisible() || button->parentWidget() != h.view->nav_label()->parentWidget()) continue;
      // A widget's own position is relative to its direct parent, so it is mapped to the view
      // before the two rectangles are compared.
      const QRect area = QRect(button->mapTo(h.view, QPoint(0, 0)), button->size());
      EXPECT_TRUE(h.view->rect().contains(area)) << button->text().toStdString() << " at " << width;
      // Being inside the view is not enough: a button squeezed below its size hint would cut its
      // text.
      EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString() << " at " << width;
    }
  }
}
