// The test selection window: moving variables, key search, the offered tests, the rows of
// the setup panel and the lists their run buttons hand over, and a run's combinations.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>

#include "../qt_test_app.h"
#include "data/classify.h"
#include "data/name_cleaner.h"
#include "guiWidgets/select_stat_var.h"

using namespace morvane;

namespace {

// A user's double click: press and release, then the second press that makes it double.
void double_click(QListWidget* list, QListWidgetItem* item) {
  QApplication::processEvents();
  const QPoint at = list->visualItemRect(item).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

StatvarPtr typed(const std::string& name, const std::string& type, Column data) {
  auto v = std::make_shared<Statvar>();
  v->name = name;
  v->type = type;
  v->data = std::move(data);
  return v;
}

// Reproducible columns without a random generator: a scrambled ramp and cycling labels.
Column measures(int n, int shift) {
  std::vector<double> out;
  for (int i = 0; i < n; ++i) out.push_back(10 + ((i * 7 + shift * 3) % 11) + 0.5 * i + shift);
  return Column::from_doubles(out);
}
Column levels(int n, const std::vector<std::string>& names, int step) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(names[static_cast<size_t>((i * step + i / 5) % static_cast<int>(names.size()))]);
  return Column::from_texts(out);
}

std::vector<std::string> names_in(QListWidget* list) {
  std::vector<std::string> out;
  for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
  return out;
}

std::vector<std::string> button_texts(const std::vector<QPushButton*>& buttons) {
  std::vector<std::string> out;
  for (auto* b : buttons) out.push_back(b->text().toStdString());
  return out;
}

// The names of a list of items: a variable's name, or "[a,b]" for a list item.
std::vector<std::string> item_names(const std::vector<AnalysisItem>& items) {
  std::vector<std::string> out;
  for (const auto& item : items) {
    if (const auto* v = std::get_if<StatvarPtr>(&item)) out.push_back((*v)->name);
    else if (const auto* list = std::get_if<std::vector<StatvarPtr>>(&item)) {
      std::string names;
      for (const auto& v : *list) names += (names.empty() ? "" : ",") + v->name;
      out.push_back("[" + names + "]");
    }
  }
  return out;
}

struct Harness {
  QApplication& app = morvane::testing::qt_app();  // before any widget
  QWidget window;
  QProgressBar* bar = new QProgressBar(&window);
  Session session;
  std::vector<std::pair<bool, bool>> refreshes;
  SelectStatVarFrame* frame = nullptr;
  // What the run buttons handed over, when recording.
  std::string test;
  SelectStatVarFrame::ItemLists lists;

  explicit Harness(std::vector<StatvarPtr> vars, bool record = true) {
    auto* layout = new QVBoxLayout(&window);
    bar->hide();
    layout->addWidget(bar);
    frame = new SelectStatVarFrame(&window, 1200, std::move(vars), bar, AppSettings::setting(), session,
                                   [this](bool reload, bool redraw) { refreshes.emplace_back(reload, redraw); });
    layout->addWidget(frame, 1);
    if (record)
      frame->set_test_runner([this](const std::string& t, const SelectStatVarFrame::ItemLists& l) {
        test = t;
        lists = l;
      });
    window.resize(1300, 900);
    window.show();
  }

  void select(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      const auto found = frame->all_list()->findItems(QString::fromUtf8(name), Qt::MatchExactly);
      ASSERT_EQ(found.size(), 1) << name;
      frame->all_list()->setCurrentItem(found.front());
      frame->move_to_selected_var_listbox();
    }
  }

  void open_test(const std::string& name) {
    for (auto* b : frame->test_buttons())
      if (b->text().toStdString() == name) return b->click();
    ADD_FAILURE() << "no button " << name;
  }

  void run_row(const QString& title, int button = 0) {
    QGroupBox* row = frame->setup_row(title);
    ASSERT_NE(row, nullptr) << title.toStdString();
    const auto buttons = row->findChildren<QPushButton*>();
    ASSERT_GT(buttons.size(), button);
    buttons[button]->click();
  }

  std::vector<std::string> row_titles() const {
    std::vector<std::string> out;
    for (auto* row : frame->setup_rows()) out.push_back(row->title().toStdString());
    return out;
  }

  // The names of the analyses' first two items, as "a-b".
  std::vector<std::string> analysed_pairs() const {
    std::vector<std::string> out;
    for (const auto& a : session.cstats()) {
      const auto names = item_names(a->statvars);
      out.push_back(names.at(0) + "-" + names.at(1));
    }
    return out;
  }
};

std::vector<StatvarPtr> mixed_vars() {
  return {typed("bmi", kContinuous, measures(30, 1)), typed("Age", kContinuous, measures(30, 2)),
          typed("id", kLabel, levels(30, {"p"}, 1)),  typed("sex", kBinary, levels(30, {"f", "m"}, 1)),
          typed("BP", kContinuous, measures(30, 3)),  typed("site", kCategorical, levels(30, {"a", "b", "c"}, 1))};
}

}  // namespace

TEST(SelectStatVar, MovesSortAndOfferTestsByTheSelectedTypes) {
  Harness h(mixed_vars());
  // Labels never appear; code-point order puts upper case first.
  EXPECT_EQ(names_in(h.frame->all_list()), (std::vector<std::string>{"Age", "BP", "bmi", "sex", "site"}));

  h.select({"bmi"});
  EXPECT_TRUE(h.frame->test_buttons().empty());  // a single variable offers nothing
  // The keyboard moves too: Return on the selected name.
  h.frame->all_list()->setCurrentRow(0);  // Age
  QTest::keyClick(h.frame->all_list(), Qt::Key_Return);
  EXPECT_EQ(names_in(h.frame->selected_list()), (std::vector<std::string>{"Age", "bmi"}));
  EXPECT_EQ(button_texts(h.frame->test_buttons()),
            (std::vector<std::string>{"Pearson Correlation Test", "Spearman Correlation Test",
                                      "Simple Linear Regression", "Multiple Linear Regression",
                                      "Wilcoxon Signed-Rank Test", "Paired T-Test Analysis", "Repeated Measures ANOVA",
                                      "Friedman Test Analysis"}));
  // The selection keeps the main window's order, not the sorted one.
  const auto selection = h.frame->selection();
  EXPECT_EQ(item_names({selection.begin(), selection.end()}), (std::vector<std::string>{"bmi", "Age"}));

  // A changed selection removes the setup panel.
  h.open_test("Pearson Correlation Test");
  EXPECT_FALSE(h.frame->setup_rows().empty());
  double_click(h.frame->selected_list(), h.frame->selected_list()->item(1));  // bmi
  EXPECT_EQ(names_in(h.frame->selected_list()), (std::vector<std::string>{"Age"}));
  EXPECT_EQ(names_in(h.frame->all_list()), (std::vector<std::string>{"BP", "bmi", "sex", "site"}));
  QApplication::processEvents();
  EXPECT_TRUE(h.frame->setup_rows().empty());
  EXPECT_TRUE(h.frame->test_buttons().empty());

  h.frame->select_all_button()->click();
  EXPECT_TRUE(names_in(h.frame->all_list()).empty());
  EXPECT_EQ(names_in(h.frame->selected_list()), (std::vector<std::string>{"Age", "BP", "bmi", "sex", "site"}));
  EXPECT_EQ(h.frame->test_buttons().size(), 21u);
  h.frame->deselect_all_button()->click();
  EXPECT_EQ(names_in(h.frame->all_list()), (std::vector<std::string>{"Age", "BP", "bmi", "sex", "site"}));
  EXPECT_TRUE(h.frame->test_buttons().empty());
}

TEST(SelectStatVar, KeySearchStepsThroughNamesAndWraps) {
  Harness h(mixed_vars());
  QListWidget* list = h.frame->all_list();
  auto current = [&] { return list->currentItem() ? list->currentItem()->text().toStdString() : ""; };
  QTest::keyClick(list, Qt::Key_B);
  EXPECT_EQ(current(), "BP");
  QTest::keyClick(list, Qt::Key_B);
  EXPECT_EQ(current(), "bmi");
  QTest::keyClick(list, Qt::Key_B);
  EXPECT_EQ(current(), "BP");  // wrapped round
  QTest::keyClick(list, Qt::Key_S);
  EXPECT_EQ(current(), "sex");
  QTest::keyClick(list, Qt::Key_Z);
  EXPECT_EQ(current(), "sex");  // no name: nothing changes
  // Another list starts from its top.
  h.select({"site", "bmi"});
  QTest::keyClick(h.frame->selected_list(), Qt::Key_S);
  EXPECT_EQ(h.frame->selected_list()->currentItem()->text(), "site");
}

TEST(PrepareStatistics, RowsHandTheirListsInRoleOrder) {
  NameCleaner::instance().clear_used();
  std::vector<StatvarPtr> vars{typed("x", kContinuous, measures(12, 1)), typed("y", kContinuous, measures(12, 2)),
                               typed("z", kContinuous, measures(12, 3)),
                               typed("g", kCategorical, levels(12, {"a", "b", "c"}, 1)),
                               typed("h", kBinary, levels(12, {"u", "v"}, 1))};
  Harness h(vars);
  h.select({"x", "y", "z", "g", "h"});

  // Paired tests: every pair of continuous variables stacked, against the last pair's index.
  h.open_test("Paired T-Test Analysis");
  EXPECT_EQ(h.row_titles(),
            (std::vector<std::string>{"One to One", "Multiple to One", "Multiple", "Conditions in Columns"}));
  h.run_row("Multiple");
  EXPECT_EQ(h.test, "Paired T-Test Analysis");
  ASSERT_EQ(h.lists.size(), 2u);
  EXPECT_EQ(item_names(h.lists[0]), (std::vector<std::string>{"x_y", "x_z", "y_z"}));
  EXPECT_EQ(item_names(h.lists[1]), (std::vector<std::string>{"idx_3"}));
  h.run_row("Multiple to One");
  EXPECT_EQ(item_names(h.lists[0]), (std::vector<std::string>{"x", "y", "z"}));
  EXPECT_EQ(item_names(h.lists[1]), (std::vector<std::string>{"h"}));
  // Before/after columns: the two chosen continuous variables are the conditions.
  auto conditions = SelectStatVarFrame::choosers(h.frame->setup_row("Conditions in Columns"));
  ASSERT_EQ(conditions.size(), 2u);
  conditions[1]->setCurrentText("z");
  h.run_row("Conditions in Columns");
  ASSERT_EQ(h.lists.size(), 2u);
  EXPECT_EQ(item_names(h.lists[0]), (std::vector<std::string>{"x"}));
  EXPECT_EQ(item_names(h.lists[1]), (std::vector<std::string>{"z"}));
  // The repeated-measures tests take every selected continuous variable as a condition.
  h.open_test("Repeated Measures ANOVA");
  EXPECT_EQ(h.row_titles().back(), "Conditions in Columns");
  h.run_row("Conditions in Columns");
  ASSERT_EQ(h.lists.size(), 2u);
  EXPECT_EQ(item_names(h.lists[0]), (std::vector<std::string>{"x"}));
  EXPECT_EQ(item_names(h.lists[1]), (std::vector<std::string>{"[y,z]"}));

  // The outcome's predictors are every other selected variable, as one item.
  h.open_test("Multiple Linear Regression");
  auto choosers = SelectStatVarFrame::choosers(h.frame->setup_row("One to Multiple"));
  ASSERT_EQ(choosers.size(), 1u);
  choosers[0]->setCurrentText("y");
  h.run_row("One to Multiple");
  ASSERT_EQ(h.lists.size(), 2u);
  EXPECT_EQ(item_names(h.lists[1]), (std::vector<std::string>{"[x,z,g,h]"}));

  // ANCOVA over all dependents never uses the covariate as one.
  h.open_test("ANCOVA (Analysis of Covariance)");
  choosers = SelectStatVarFrame::choosers(h.frame->setup_row("Multiple to Multiple"));
  ASSERT_EQ(choosers.size(), 2u);
  choosers[0]->setCurrentText("y");  // covariate
  h.run_row("Multiple to Multiple");
  ASSERT_EQ(h.lists.size(), 3u);
  EXPECT_EQ(item_names(h.lists[0]), (std::vector<std::string>{"x", "z"}));
  EXPECT_EQ(item_names(h.lists[2]), (std::vector<std::string>{"y"}));

  // Partial correlation: covariates are the rest; a typed name naming nothing gives an empty list.
  h.open_test("Partial Pearson Correlation Test");
  choosers = SelectStatVarFrame::choosers(h.frame->setup_row("One to One"));
  ASSERT_EQ(choosers.size(), 2u);
  EXPECT_EQ(choosers[1]->currentText(), "y");  // starts on the second entry
  h.run_row("One to One");
  EXPECT_EQ(item_names(h.lists[2]), (std::vector<std::string>{"[z,g,h]"}));
  choosers[0]->setEditText("nothing");
  h.run_row("One to One");
  EXPECT_TRUE(h.lists[0].empty());

  // Chi-squared over categorical and binary variables.
  h.open_test("Chi-Squared Test");
  EXPECT_EQ(h.row_titles(),
            (std::vector<std::string>{"One to One", "Multiple to One", "One to Multiple", "Multiple to Multiple"}));
}

TEST(PrepareStatistics, RepeatedMeasuresWithoutCategoryTakeTheColumnsAsConditions) {
  Harness h({typed("x", kContinuous, measures(12, 1)), typed("y", kContinuous, measures(12, 2))});
  h.select({"x", "y"});
  h.open_test("Repeated Measures ANOVA");
  EXPECT_EQ(h.row_titles(), (std::vector<std::string>{"Conditions in Columns"}));
  EXPECT_NE(h.frame->setup_panel()->findChild<QLabel*>(), nullptr);
  h.run_row("Conditions in Columns");
  ASSERT_EQ(h.lists.size(), 2u);
  EXPECT_EQ(item_names(h.lists[0]), (std::vector<std::string>{"x"}));
  EXPECT_EQ(item_names(h.lists[1]), (std::vector<std::string>{"[y]"}));
}

TEST(PrepareStatistics, KaplanMeierEventValuesAndDates) {
  std::vector<Value> status_values{int64_t{1}, int64_t{2}, int64_t{2}, int64_t{1}, Value(Missing{}), int64_t{2}};
  std::vector<StatvarPtr> vars{
      typed("months", kContinuous, Column::from_doubles({3, 5, 8, 13, 21, 34})),
      typed("status", kBinary, Column::from_values(status_values, ValueKind::Integer)),
  };
  Harness h(vars);
  h.select({"months", "status"});
  h.open_test("Kaplan-Meier Analysis");
  // No group variable left and no dates: one line, without "Group:".
  EXPECT_EQ(h.row_titles(), (std::vector<std::string>{"One to One", "One to Many"}));
  auto choosers = SelectStatVarFrame::choosers(h.frame->setup_row("One to One"));
  ASSERT_EQ(choosers.size(), 3u);  // time, event, event value
  EXPECT_EQ(choosers[2]->count(), 2);
  EXPECT_EQ(choosers[2]->currentText(), "1");
  choosers[2]->setCurrentText("2");
  h.run_row("One to One");
  ASSERT_EQ(h.lists.size(), 2u);
  const auto event = std::get<StatvarPtr>(h.lists[1].at(0));
  EXPECT_EQ(event->name, "status=2");
  // The missing status stays missing, for the analysis to leave that row out.
  std::string dead;
  for (size_t i = 0; i < event->data.size(); ++i)
    dead += event->data.is_missing(i) ? '-' : std::get<bool>(event->data.at(i)) ? '1' : '0';
  EXPECT_EQ(dead, "0110-1");

  // Three dates: the date line with its unit chooser; months between calendar months.
  auto date = [](std::initializer_list<std::optional<Date>> days) {
    std::vector<Value> values;
    for (const auto& d : days) values.push_back(d ? Value(*d) : Value(Missing{}));
    return Column::from_values(values, ValueKind::Date);
  };
  Harness d({typed("start", kDatetime, date({make_date(2024, 1, 31), make_date(2024, 1, 31)})),
             typed("died", kDatetime, date({make_date(2024, 2, 1), std::nullopt})),
             typed("end", kDatetime, date({make_date(2024, 3, 1), make_date(2025, 1, 31)}))});
  d.select({"start", "died", "end"});
  EXPECT_EQ(button_texts(d.frame->test_buttons()), (std::vector<std::string>{"Kaplan-Meier Analysis"}));
  d.open_test("Kaplan-Meier Analysis");
  EXPECT_EQ(d.row_titles(), (std::vector<std::string>{"One to One"}));
  choosers = SelectStatVarFrame::choosers(d.frame->setup_row("One to One"));
  ASSERT_EQ(choosers.size(), 4u);
  EXPECT_EQ(choosers[3]->currentText(), "days");
  choosers[3]->setCurrentText("months");
  d.run_row("One to One");
  ASSERT_EQ(d.lists.size(), 2u);
  const auto time = std::get<StatvarPtr>(d.lists[0].at(0));
  EXPECT_EQ(time->name, "Time difference (months)");
  EXPECT_EQ(time->data.numbers(), (std::vector<double>{1, 12}));
}

TEST(ExecuteTests, RunsEveryCombinationInOrderSkippingSelfPairs) {
  // Chi-squared "Multiple to Multiple" over three categorical variables: six ordered pairs.
  Harness h({typed("a", kCategorical, levels(60, {"p", "q", "r"}, 1)),
             typed("b", kCategorical, levels(60, {"s", "t", "u"}, 2)),
             typed("c", kCategorical, levels(60, {"v", "w"}, 1))},
            false);
  h.select({"a", "b", "c"});
  h.open_test("Chi-Squared Test");
  QSignalSpy finished(h.frame, &SelectStatVarFrame::testsFinished);
  h.run_row("Multiple to Multiple");
  EXPECT_TRUE(h.bar->isVisible());
  ASSERT_TRUE(finished.wait(60000));
  EXPECT_EQ(h.analysed_pairs(), (std::vector<std::string>{"a-b", "a-c", "b-a", "b-c", "c-a", "c-b"}));
  EXPECT_EQ(h.refreshes, (std::vector<std::pair<bool, bool>>{{true, true}}));

  // Three by two lists with one self pair: five analyses appended after the six, in order,
  // while the bar counts all six combinations.
  h.session.clear();
  std::vector<StatvarPtr> m{typed("m1", kContinuous, measures(20, 1)), typed("m2", kContinuous, measures(20, 2)),
                            typed("m3", kContinuous, measures(20, 3)), typed("n1", kContinuous, measures(20, 4))};
  h.frame->execute_tests("Pearson Correlation Test", {{m[0], m[1], m[2]}, {}, {m[3], m[1]}});
  EXPECT_EQ(h.bar->maximum(), 6);
  ASSERT_TRUE(finished.wait(60000));
  EXPECT_EQ(h.analysed_pairs(), (std::vector<std::string>{"m1-n1", "m1-m2", "m2-n1", "m3-n1", "m3-m2"}));
  EXPECT_EQ(finished.back().at(0).toInt(), 5);
  // The bar goes once every combination has started.
  for (int i = 0; i < 10 && h.bar->isVisible(); ++i) h.frame->update_progress_bar();
  EXPECT_FALSE(h.bar->isVisible());

  // Closing the window while a run goes on does not lose its results.
  h.session.clear();
  h.refreshes.clear();
  h.frame->execute_tests("Pearson Correlation Test", {{m[0]}, {m[3]}});
  delete h.frame;
  h.frame = nullptr;
  QTRY_COMPARE_WITH_TIMEOUT(h.refreshes.size(), size_t{1}, 60000);
  EXPECT_EQ(h.analysed_pairs(), (std::vector<std::string>{"m1-n1"}));
}
