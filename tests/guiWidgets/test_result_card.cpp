// The result card through its widgets: title, tables with their sums, rounding and highlight,
// the q-value line, the figure's size and click, copying, removing and exploring.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "../qt_test_app.h"
#include "analysis/false_discovery.h"
#include "app/global_settings.h"
#include "export/table_cells.h"
#include "guiWidgets/custom_error_window.h"
#include "guiWidgets/figure_view.h"
#include "guiWidgets/plot_editor.h"
#include "guiWidgets/result_card.h"
#include "guiWidgets/result_card_parts.h"
#include "qstats_test_data.h"

using namespace morvane;
using namespace morvane::testing;
using Kind = StatisticResultsWidget::TableKind;

namespace {

// Plays the part of whatever holds the analyses. When one is removed, the card calls back into its
// owner, and draw_content() then loads the front of the list into the card or clears it. The card
// pointer must be set before that, as the harness does right after building the card.
struct Owner : StatisticResultsOwner {
  std::vector<StatAnalysisPtr> list;
  int updates = 0, draws = 0;
  StatisticResultsWidget* card = nullptr;
  void remove_statistic(const StatAnalysisPtr& stat) override { std::erase(list, stat); }
  void update_stats_content() override { ++updates; }
  void draw_content() override {
    ++draws;
    if (list.empty()) card->clear_variable();
    else card->load_variable(list.front());
  }
  void bind_scroll_wheel() override {}
};

// Shows one card in a window of known size. The constructor waits for the splitter to settle,
// because the figure's size is a share of a pane and would otherwise be measured on an unfinished
// layout.
struct Harness {
  QApplication& app = qt_app();
  QWidget window;
  Owner owner;
  StatisticResultsWidget* card = nullptr;

  explicit Harness(QSize size = {1400, 800}) {
    auto* layout = new QVBoxLayout(&window);
    card = new StatisticResultsWidget(&owner, &window, AppSettings::setting());
    owner.card = card;
    layout->addWidget(card);
    window.resize(size);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The sash goes to the middle once the card is laid out.
    EXPECT_TRUE(QTest::qWaitFor([&] {
      const auto sizes = card->splitter()->sizes();
      // An odd width can't be halved evenly, so a difference of one pixel counts as the middle.
      return std::abs(sizes[0] - sizes[1]) <= 1;
    }));
  }
  ~Harness() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<CustomMessageWindow*>(w)) m->close_window();
  }
  // Calls on_resize_finished() itself after the layout has run, so the figure has its final size
  // when load() returns and later checks of sizes and draw counts start from a settled state.
  void load(const StatAnalysisPtr& a) {
    card->load_variable(a);
    QApplication::processEvents();
    card->on_resize_finished();
  }
  void shoot(const QString& name) {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    maybe_shoot(&window, name);
  }
};

QStringList headings(QTreeWidget* tree) {
  QStringList out;
  for (int c = 0; c < tree->columnCount(); ++c) out << tree->headerItem()->text(c);
  return out;
}

// Reads each row's highlight twice, from the flag kept under Qt::UserRole in the first column and
// from the background, and fails when they differ. Plain rows must follow their position, tinted
// for even and white for odd, so a highlighted row in between doesn't shift the stripes.
std::vector<bool> highlighted_rows(QTreeWidget* tree) {
  std::vector<bool> out;
  for (int r = 0; r < tree->topLevelItemCount(); ++r) {
    const bool flag = tree->topLevelItem(r)->data(0, Qt::UserRole).toBool();
    const QColor background = tree->topLevelItem(r)->background(0).color();
    // The flag and the colour agree, and rows that are not highlighted alternate.
    EXPECT_EQ(flag, background == QColor(0xa3, 0xd9, 0xb1)) << "row " << r;
    if (!flag) {
      EXPECT_EQ(background, r % 2 == 0 ? QColor(0xF5, 0xEB, 0xD4) : QColor(Qt::white)) << "row " << r;
    }
    out.push_back(flag);
  }
  return out;
}

// The title's (text, bold) runs.
std::vector<std::pair<QString, bool>> title_runs(QTextEdit* box) {
  // Walks the document block by block and fragment by fragment. A fragment is a stretch of one
  // format, so a change between bold and plain starts a new pair, which is what lets the tests
  // compare whole lists.
  std::vector<std::pair<QString, bool>> runs;
  for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it)
      if (it.fragment().isValid() && !it.fragment().text().isEmpty())
        runs.emplace_back(it.fragment().text(), it.fragment().charFormat().font().bold());
  return runs;
}

}  // namespace

TEST(ResultCard, ChiSquaredShowsItsCountsWithSumsAndNoHighlight) {
  GroupedTable t(0);
  auto chi = run_test(TEST_CHISQUARE, {t.group, t.colour});
  ASSERT_TRUE(chi->success) << chi->result_text;
  Harness h;
  h.load(chi);
  h.shoot("chi_squared");
  EXPECT_EQ(h.card->title_box()->toPlainText(), "Results Chi-Squared Test: group and colour");
  EXPECT_EQ(h.card->explanation_label()->text().toStdString(), TEST_EXPLANATION.at(TEST_CHISQUARE));
  EXPECT_EQ(h.card->result_label()->text().toStdString(), chi->result_text);
  EXPECT_EQ(h.card->q_value_label(), nullptr);  // a custom analysis keeps its plain p-value
  EXPECT_EQ(h.card->report_box()->toPlainText().toStdString(), chi->report_text.value_or(""));

  ASSERT_EQ(h.card->tables().size(), 1u);
  QTreeWidget* tree = h.card->tables()[0].tree;
  EXPECT_EQ(h.card->tables()[0].kind, Kind::contingency);
  const auto& counts = *chi->contingency_table;
  ASSERT_EQ(headings(tree).size(), static_cast<qsizetype>(counts.columns.size() + 2));
  EXPECT_EQ(headings(tree).front(), "Group");
  EXPECT_EQ(headings(tree).back(), "Sum");
  ASSERT_EQ(tree->topLevelItemCount(), static_cast<int>(counts.rows.size() + 1));
  QTreeWidgetItem* sums = tree->topLevelItem(tree->topLevelItemCount() - 1);
  EXPECT_EQ(sums->text(0), "Sum");
  // The corner where the sum row meets the sum column holds the grand total, 120 observations.
  EXPECT_EQ(sums->text(tree->columnCount() - 1), "120");
  for (bool flag : highlighted_rows(tree)) EXPECT_FALSE(flag);
  // Every row is visible without scrolling.
  EXPECT_GE(tree->height(), tree->header()->height() + tree->topLevelItemCount() * tree->sizeHintForRow(0));
}

// The pairwise section depends on two things, a stored table and a significant result. The test
// loads a one-way analysis with both, then takes the significance away, then loads a two-way one,
// whose pairwise result is a list of labelled tables.
TEST(ResultCard, AnovaTablesAreRoundedInPlaceAndPairwiseShowsOnlyWhenSignificant) {
  GroupedTable t(3);
  // One-way: one pairwise table, framed under the outcome's name.
  auto anova = run_test(TEST_ANOVA, {t.outcome, t.group});
  ASSERT_TRUE(anova->success) << anova->result_text;
  ASSERT_TRUE(anova->sig_p.value_or(false) && anova->pairwise_table);
  Harness h;
  h.load(anova);
  h.shoot("anova_pairwise");
  ASSERT_EQ(h.card->tables().size(), 1u);
  EXPECT_EQ(h.card->tables()[0].kind, Kind::pairwise);
  EXPECT_EQ(h.card->tables()[0].title, "Category: outcome");
  ASSERT_NE(h.card->pairwise_description(), nullptr);
  // A pairwise result holds either a single table or a list of labelled ones. std::get throws if
  // it is the other kind, so this line also checks that a one-way test gives one table.
  const DataTable& table = std::get<DataTable>(*anova->pairwise_table);
  const auto pair_rows = highlighted_rows(h.card->tables()[0].tree);
  ASSERT_EQ(pair_rows.size(), table.rows.size());
  const auto p = *table.column_position("P-Value");
  // The value is rounded before the comparison, so a p-value of 0.0496 counts as 0.050 and isn't
  // highlighted.
  for (size_t r = 0; r < table.rows.size(); ++r)
    EXPECT_EQ(pair_rows[r], round_3_decimals(to_number(table.rows[r][p])) < 0.05);
  // Not significant: no pairwise section, though the analysis carries the table.
  anova->sig_p = false;
  h.load(anova);
  EXPECT_TRUE(h.card->tables().empty());
  EXPECT_EQ(h.card->pairwise_description(), nullptr);

  // Two-way: the third name in the title, the ANOVA table, one frame per labelled table.
  auto two_way = run_test(TEST_TWOAWAYANOVA, {t.outcome, t.group, t.colour});
  ASSERT_TRUE(two_way->success) << two_way->result_text;
  ASSERT_TRUE(two_way->anova_analysis && two_way->sig_p.value_or(false) && two_way->pairwise_table);
  // Copied before the load, because loading rounds the stored table and the originals would be
  // gone.
  const DataTable unrounded = *two_way->anova_analysis;
  h.load(two_way);
  h.shoot("two_way_anova");
  EXPECT_EQ(h.card->title_box()->toPlainText(),
            "Results Two-Way ANOVA (Analysis of Variance): outcome and group, colour");
  // The stored table is now the rounded one, as later exports will see it.
  for (size_t r = 0; r < unrounded.rows.size(); ++r)
    for (size_t c = 0; c < unrounded.rows[r].size(); ++c)
      if (const double* x = std::get_if<double>(&unrounded.rows[r][c]); x && !std::isnan(*x)) {
        // Only cells holding a double are compared, and NaN is passed over because it equals
        // nothing, not even itself.
        EXPECT_EQ(std::get<double>(two_way->anova_analysis->rows[r][c]), round_3_decimals(*x));
      }
  ASSERT_GE(h.card->tables().size(), 2u);
  EXPECT_EQ(h.card->tables()[0].kind, Kind::anova);
  QTreeWidget* anova_tree = h.card->tables()[0].tree;
  EXPECT_EQ(headings(anova_tree).front(), "Source");
  const auto anova_rows = highlighted_rows(anova_tree);
  // The rule is applied to the unrounded copy and must name the same rows as the card highlights,
  // so rounding the stored table doesn't change the verdict on these rows.
  for (size_t r = 0; r < unrounded.rows.size(); ++r)
    EXPECT_EQ(anova_rows[r], result_card::significant_row(unrounded, r)) << r;
  EXPECT_TRUE(anova_rows.front());  // the group term
  const auto& labelled = std::get<std::vector<std::pair<std::string, DataTable>>>(*two_way->pairwise_table);
  ASSERT_EQ(h.card->tables().size(), labelled.size() + 1);
  for (size_t i = 0; i < labelled.size(); ++i) {
    EXPECT_EQ(h.card->tables()[i + 1].kind, Kind::pairwise);
    EXPECT_EQ(h.card->tables()[i + 1].title.toStdString(), "Category: " + labelled[i].first);
  }
}

TEST(ResultCard, LogisticRegressionReadsAsLogisticWithItsSummaryTable) {
  GroupedTable t(0);
  auto logistic = run_test(TEST_MULTIPLELOGREG, {t.passed, std::vector<StatvarPtr>{t.dose, t.weight}});
  ASSERT_TRUE(logistic->success) << logistic->result_text;
  ASSERT_TRUE(logistic->summary_table);
  EXPECT_EQ(logistic->test, TEST_MULTIPLELOGREG);  // stored as the catalogue has it
  Harness h;
  h.load(logistic);
  h.shoot("logistic_summary");
  EXPECT_EQ(h.card->title_box()->toPlainText(), "Results Multiple Logistic Regression: passed and dose,weight");
  const auto runs = title_runs(h.card->title_box());
  std::vector<QString> bold;
  for (const auto& [text, is_bold] : runs)
    if (is_bold) bold.push_back(text);
  EXPECT_EQ(bold, (std::vector<QString>{"passed", "dose", "weight"}));

  ASSERT_EQ(h.card->tables().size(), 1u);
  EXPECT_EQ(h.card->tables()[0].kind, Kind::summary);
  QTreeWidget* tree = h.card->tables()[0].tree;
  const DataTable& summary = *logistic->summary_table;
  // No row-label column; the interval's bounds share one column; plain headers.
  EXPECT_EQ(headings(tree), (QStringList{"Predictor", "Log odds", "Odds ratio", "95 % CI", "p", "Significant",
                                         "Direction"}));
  // Eight stored columns against seven shown: the card joins the interval's two bounds for display
  // and leaves the analysis as it was.
  EXPECT_EQ(summary.columns.size(), 8u) << "the analysis keeps its own table";
  const auto rows = highlighted_rows(tree);
  for (size_t r = 0; r < summary.rows.size(); ++r) EXPECT_EQ(rows[r], result_card::significant_row(summary, r));
  // Dose decides passing in the generated table.
  EXPECT_TRUE(std::find(rows.begin(), rows.end(), true) != rows.end());
  // No cell is cut: every column is at least as wide as its texts.
  const QFontMetrics metrics(tree->font());
  for (int c = 0; c < tree->columnCount(); ++c)
    for (int r = 0; r < tree->topLevelItemCount(); ++r)
      EXPECT_GE(tree->columnWidth(c), metrics.horizontalAdvance(tree->topLevelItem(r)->text(c)))
          << tree->topLevelItem(r)->text(c).toStdString();
}

// Built by hand to hit cases a generated table can't be relied on to have: p-values on both sides
// of the rounding edge, a cell without a number, and pairwise tables with no p-value column at
// all.
TEST(ResultCard, HighlightAtTheRoundingEdgeAndPairwiseWithoutPValues) {
  auto a = record(TEST_KRUSKALWALLIS, "score", "continuous", "city", "categorical", true);
  a->summary_table = DataTable{{"Term", "P-Value"}, {}, {}};
  // 0.0494 rounds to 0.049 and is below 0.05; 0.0496 in the next row rounds to 0.050 and isn't,
  // though unrounded it would be. The dash in the third row is no number, so that row stays plain.
  a->summary_table->add_row(int64_t{0}, {std::string("first"), 0.0494});
  a->summary_table->add_row(int64_t{1}, {std::string("second"), 0.0496});
  a->summary_table->add_row(int64_t{2}, {std::string("third"), std::string("-")});
  // Without a P-Value column there is nothing to judge a row by, so it must be shown without
  // highlight and without failing.
  DataTable failed{{"Group 1", "Group 2", "Reason"}, {}, {}};
  failed.add_row(int64_t{0}, {std::string("a"), std::string("b"), std::string("too few values")});
  a->pairwise_table = std::vector<std::pair<std::string, DataTable>>{{"Lyon", failed}, {"Turin", failed}};
  a->pairwise_test = "Dunn's Test";
  Harness h;
  h.load(a);
  ASSERT_EQ(h.card->tables().size(), 3u);
  EXPECT_EQ(highlighted_rows(h.card->tables()[0].tree), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(h.card->tables()[0].tree->topLevelItem(0)->text(1), ".049");
  EXPECT_EQ(h.card->tables()[0].tree->topLevelItem(1)->text(1), ".050");
  // One group frame per labelled table, in order.
  EXPECT_EQ(h.card->tables()[1].title, "Category: Lyon");
  EXPECT_EQ(h.card->tables()[2].title, "Category: Turin");
  EXPECT_EQ(highlighted_rows(h.card->tables()[1].tree), std::vector<bool>{false});
}

TEST(ResultCard, NameInsideTheTestNameIsBoldWhereItFirstOccurs) {
  auto a = record(TEST_TTEST, "Test", "continuous", "age", "binary", false);
  Harness h;
  h.load(a);
  // The variable is called Test, which is also part of the name T-Test. The first hit from the
  // front of the title is made bold, and the later one, where the variable itself stands, stays
  // plain.
  EXPECT_EQ(title_runs(h.card->title_box()),
            (std::vector<std::pair<QString, bool>>{
                {"Results T-", false}, {"Test", true}, {": Test and ", false}, {"age", true}}));
}

// The same record is loaded three times with changed values, so load_variable() has to rebuild the
// card even for a pointer it already shows. The cases are: q above 0.05, q below it, and a result
// text and report that claim a significance the q-value doesn't bear out.
TEST(ResultCard, QValueLineSaysWhetherAResultSurvivesTheAdjustment) {
  auto chance = record(TEST_TTEST, "height", "continuous", "sex", "binary", true, "t = 2.1\np = 0.040");
  chance->q_value = 0.41;
  chance->q_tests = 300;
  Harness h;
  h.load(chance);
  h.shoot("q_value_chance");
  ASSERT_NE(h.card->q_value_label(), nullptr);
  EXPECT_EQ(h.card->q_value_label()->text(),
            "Adjusted for 300 tests (false discovery rate): q = 0.410, likely a chance finding among many tests");
  // It sits right under the result text.
  auto* column = h.card->descriptive_frame()->layout();
  EXPECT_EQ(column->indexOf(h.card->q_value_label()), column->indexOf(h.card->result_label()) + 1);

  chance->q_value = 0.031;
  h.load(chance);
  EXPECT_EQ(h.card->q_value_label()->text(),
            "Adjusted for 300 tests (false discovery rate): q = 0.031, still significant");

  // Significant only before the adjustment: the result and the report say so themselves.
  chance->p_value = 0.04;
  chance->q_value = 0.41;
  chance->result_text = "t = 2.1\nInterpretation: Significant\n";
  chance->report_text = "The result was statistically significant.";
  h.load(chance);
  const QString verdict =
      "Significant before adjustment (p = 0.040); not significant after adjusting for 300 tests, q = 0.41";
  EXPECT_EQ(h.card->result_label()->text(), "t = 2.1\nInterpretation: " + verdict + "\n");
  EXPECT_EQ(h.card->report_box()->toPlainText(), "The result was statistically significant.\n" + verdict + ".");
}

TEST(ResultCard, FigureTakesItsShareOfThePaneAndClicksOnlyWithoutAnOpenEditor) {
  GroupedTable t(0);
  auto chi = run_test(TEST_CHISQUARE, {t.group, t.colour});
  ASSERT_TRUE(chi->figure);
  const auto stored_layout = (*chi->figure)["layout"];
  Harness h;
  h.load(chi);
  QWidget* area = h.card->content_area();
  FigureView* figure = h.card->figure_view();
  // The cast cuts the fraction off: a pane 701 pixels wide gives 0.85 * 701 = 595.85, so a figure
  // 595 wide. The card must truncate in the same way to match.
  EXPECT_EQ(figure->size(), QSize(static_cast<int>(0.85 * area->width()), static_cast<int>(0.55 * area->height())));
  EXPECT_EQ((*chi->figure)["layout"], stored_layout);  // the stored figure keeps its own size

  // A size check without a change renders nothing; a new size renders once.
  const int draws = h.card->figure_draws();
  h.card->on_resize_finished();
  EXPECT_EQ(h.card->figure_draws(), draws);
  h.window.resize(1100, 700);
  QApplication::processEvents();
  h.card->on_resize_finished();
  EXPECT_EQ(h.card->figure_draws(), draws + 1);
  EXPECT_EQ(figure->width(), static_cast<int>(0.85 * area->width()));

  // A click opens the plot editor on the analysis's figure; while it is open, another click
  // opens nothing; a saved change shows on the card once the editor is gone.
  const auto editors = [] {
    std::vector<PlotEditor*> out;
    for (auto* w : QApplication::topLevelWidgets())
      if (auto* e = qobject_cast<PlotEditor*>(w); e && e->isVisible()) out.push_back(e);
    return out;
  };
  QSignalSpy clicked(h.card, &StatisticResultsWidget::figureClicked);
  QTest::mouseClick(figure, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_EQ(clicked.count(), 1);
  EXPECT_EQ(clicked.at(0).at(0).value<StatAnalysisPtr>(), chi);
  ASSERT_EQ(editors().size(), 1u);
  // The open editor blocks the click before figureClicked is sent, so the count stays at 1 and no
  // second editor appears over the same figure.
  QTest::mouseClick(figure, Qt::LeftButton);
  EXPECT_EQ(clicked.count(), 1);
  EXPECT_EQ(editors().size(), 1u);
  PlotEditor* editor = editors().front();
  editor->title_controls().text->setText(QStringLiteral("Edited in the editor"));
  // setText() doesn't send editingFinished, which comes from Return or from losing the focus, so
  // it is sent by hand to make the editor take over the new title.
  emit editor->title_controls().text->editingFinished();
  const int before_save = h.card->figure_draws();
  QTest::mouseClick(editor->save_button(), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(editors().empty());
  // The open-editor flag is global, so it has to be cleared on saving and on closing alike; a
  // leftover would carry over into later tests.
  EXPECT_FALSE(global_settings::is_editor_window_open());
  EXPECT_EQ(chi->figure->at("layout").at("title").at("text"), "Edited in the editor");
  EXPECT_EQ(h.card->figure_draws(), before_save + 1);
  // From the keyboard too.
  figure->setFocus();
  QTest::keyClick(figure, Qt::Key_Return);
  EXPECT_EQ(clicked.count(), 2);
  ASSERT_EQ(editors().size(), 1u);
  editors().front()->close();  // the close button cancels
  QApplication::processEvents();
  EXPECT_FALSE(global_settings::is_editor_window_open());

  // An analysis without a figure leaves the area empty.
  auto plain = record(TEST_TTEST, "a", "continuous", "b", "binary", false);
  h.load(plain);
  EXPECT_FALSE(figure->isVisible());
  EXPECT_FALSE(h.card->explore_button()->isEnabled());
}

// The card doesn't edit the list itself. It goes through its owner, which erases the analysis,
// notes the update and redraws, and the redraw puts the next analysis on the card or clears it.
TEST(ResultCard, RemoveTakesTheAnalysisOutOfTheOwnersListAndRedraws) {
  auto first = record(TEST_TTEST, "a", "continuous", "b", "binary", false);
  auto second = record(TEST_TTEST, "c", "continuous", "d", "binary", false);
  Harness h;
  h.owner.list = {first, second};
  h.load(first);
  QSignalSpy removed(h.card, &StatisticResultsWidget::statisticRemoved);
  QTest::mouseClick(h.card->remove_button(), Qt::LeftButton);
  EXPECT_EQ(h.owner.list, std::vector<StatAnalysisPtr>{second});
  EXPECT_EQ(h.owner.updates, 1);
  EXPECT_EQ(h.owner.draws, 1);
  ASSERT_EQ(removed.count(), 1);
  // draw_content() loaded the new front of the list. After the next removal the list is empty, so
  // the card is cleared and its remove button is switched off.
  EXPECT_EQ(h.card->stat(), second);
  QTest::mouseClick(h.card->remove_button(), Qt::LeftButton);
  EXPECT_TRUE(h.owner.list.empty());
  EXPECT_EQ(h.card->stat(), nullptr);
  EXPECT_TRUE(h.card->title_box()->toPlainText().isEmpty());
  EXPECT_TRUE(h.card->tables().empty());
  EXPECT_FALSE(h.card->remove_button()->isEnabled());
}

TEST(ResultCard, ExploreWritesTheWideInteractivePageAndOpensIt) {
  GroupedTable t(0);
  auto chi = run_test(TEST_CHISQUARE, {t.group, t.colour});
  QTemporaryDir dir;
  Harness h;
  h.load(chi);
  const QString path = dir.filePath(QStringLiteral("explore_plot.html"));
  // Sends the page to the temporary folder, and the opener below only notes the path, so the test
  // starts no browser.
  h.card->set_explore_path(path);
  QString opened;
  h.card->set_url_opener([&](const QString& p) { opened = p; });
  QTest::mouseClick(h.card->explore_button(), Qt::LeftButton);
  ASSERT_EQ(opened, path);
  QFile page(path);
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  const QByteArray html = page.readAll();
  // The page has a size of its own, 1600 by 800, and a range slider. The slider belongs to the
  // page alone: the last check makes sure the stored figure hasn't gained it.
  EXPECT_TRUE(html.contains("\"width\":1600"));
  EXPECT_TRUE(html.contains("\"height\":800"));
  EXPECT_TRUE(html.contains("\"rangeslider\":{\"visible\":true}"));
  EXPECT_FALSE((*chi->figure)["layout"].contains("xaxis") && (*chi->figure)["layout"]["xaxis"].contains("rangeslider"));
}

TEST(ResultCard, ButtonsNameTheResultTheyActOn) {
  auto shown = record(TEST_TTEST, "a", "continuous", "b", "binary", false);
  Harness h;
  h.owner.list = {shown};
  h.load(shown);
  const QString title = h.card->title_box()->toPlainText();
  ASSERT_FALSE(title.isEmpty());
  EXPECT_EQ(h.card->remove_button()->accessibleName(), "Remove Statistic: " + title);
  EXPECT_EQ(h.card->explore_button()->accessibleName(), "Explore in Browser: " + title);
  EXPECT_EQ(h.card->remove_button()->text(), "Remove Statistic");  // the visible text stays short
}

// What a reader pastes: a table as HTML and tab-separated text, the report as plain text, the
// figure as PNG and SVG, and "Copy all" as one HTML piece with the figure inline.
TEST(ResultCard, TablesTextsFigureAndAllCopyToTheClipboard) {
  GroupedTable t(3);
  auto anova = run_test(TEST_ANOVA, {t.outcome, t.group});
  ASSERT_TRUE(anova->success && anova->pairwise_table);
  Harness h;
  h.load(anova);
  QClipboard* clipboard = QGuiApplication::clipboard();

  QTreeWidget* tree = h.card->tables()[0].tree;
  clipboard->clear();
  tree->setFocus();
  QTest::keyClick(tree, Qt::Key_C, Qt::ControlModifier);
  // The clipboard owns this object and may replace it at the next copy, so it is read in full
  // before another copy is triggered.
  const QMimeData* table = clipboard->mimeData();
  ASSERT_TRUE(table->hasHtml());
  EXPECT_TRUE(table->html().startsWith("<table")) << table->html().toStdString();
  const QStringList lines = table->text().split('\n', Qt::SkipEmptyParts);
  // One line for the headings and one for each row; empty parts were skipped in the split, so a
  // closing line break wouldn't count.
  ASSERT_EQ(lines.size(), tree->topLevelItemCount() + 1);
  EXPECT_EQ(lines[0].split('\t'), headings(tree));
  for (int r = 0; r < tree->topLevelItemCount(); ++r)
    EXPECT_EQ(lines[r + 1].split('\t').front(), tree->topLevelItem(r)->text(0));
  ASSERT_EQ(tree->contextMenuPolicy(), Qt::ActionsContextMenu);
  EXPECT_EQ(tree->actions().front()->text(), "Copy table");

  auto action_named = [](QWidget* w, const QString& text) -> QAction* {
    for (QAction* a : w->actions())
      if (a->text() == text) return a;
    return nullptr;
  };
  QAction* copy_report = action_named(h.card->report_box(), "Copy all text");
  ASSERT_NE(copy_report, nullptr);
  copy_report->trigger();
  EXPECT_EQ(clipboard->text().toStdString(), anova->report_text.value_or(""));
  ASSERT_NE(action_named(h.card->result_label(), "Copy all text"), nullptr);
  action_named(h.card->result_label(), "Copy all text")->trigger();
  EXPECT_EQ(clipboard->text().toStdString(), anova->result_text);

  QAction* copy_figure = action_named(h.card->figure_view(), "Copy figure");
  ASSERT_NE(copy_figure, nullptr);
  copy_figure->trigger();
  const QMimeData* figure = clipboard->mimeData();
  ASSERT_TRUE(figure->hasImage());
  // The copied picture has twice as many pixels across as the figure on screen, so it has detail
  // to spare when pasted larger.
  EXPECT_EQ(qvariant_cast<QImage>(figure->imageData()).width(), 2 * h.card->figure_view()->width());
  EXPECT_TRUE(figure->data("image/svg+xml").startsWith("<?xml"));

  ASSERT_TRUE(h.card->copy_all_button()->isEnabled());
  h.card->copy_all_button()->click();
  const QMimeData* all = clipboard->mimeData();
  const QString html = all->html();
  EXPECT_TRUE(html.contains("<h1>Results ANOVA (Analysis of Variance): outcome and group</h1>"));
  EXPECT_TRUE(html.contains("<table"));
  EXPECT_TRUE(html.contains("src=\"data:image/png;base64,"));
  // The fallback is "?" and not an empty string, which any text contains: a missing report would
  // let the check pass unnoticed.
  EXPECT_TRUE(all->text().contains(QString::fromStdString(anova->report_text.value_or("?"))));
  EXPECT_FALSE(all->text().contains("<table") || all->text().contains("<p>")) << "the text form carries no markup";
}

// A project made on a larger screen, or by the command line, brings figures larger than this
// window makes: shown before the card is laid out, one must not hold the window open beyond
// its size (off a laptop's screen).
TEST(ResultCard, AFigureMadeForALargerWindowDoesNotHoldThisOneOpen) {
  // No harness here: it shows the window before anything is loaded, and this case needs the card
  // loaded first. The QApplication must therefore be made by hand, ahead of the widgets.
  qt_app();
  GroupedTable t(0);
  auto chi = run_test(TEST_CHISQUARE, {t.group, t.colour});
  ASSERT_TRUE(chi->figure);
  (*chi->figure)["layout"]["width"] = 1600;
  (*chi->figure)["layout"]["height"] = 960;
  // Declared ahead of the window, so it is destroyed after it and outlives the card that points to
  // it.
  Owner owner;
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* card = new StatisticResultsWidget(&owner, &window, AppSettings::setting());
  owner.card = card;
  layout->addWidget(card);
  window.resize(1000, 620);
  // Before show(), the splitter and the pane have no final size, so a figure made for 1600 by 960
  // arrives with nothing yet to scale it to.
  card->load_variable(chi);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QApplication::processEvents();
  // Layouts can force a window to grow to the minimum size of its content; 620 is the height asked
  // for, so any growth shows.
  EXPECT_LE(window.height(), 620);
  // Once the card is laid out the figure takes its share of the pane.
  ASSERT_TRUE(QTest::qWaitFor([&] { return card->figure_view()->isVisible(); }));
  EXPECT_EQ(card->figure_view()->height(), static_cast<int>(0.55 * card->content_area()->height()));
  EXPECT_LE(window.height(), 620);
}
