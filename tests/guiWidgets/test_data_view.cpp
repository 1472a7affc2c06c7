// The "Data" view: cells by row label with missing ones empty, typed headers, and cell edits
// that are refused when they do not fit, and are session commands that undo and redo.

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "../qt_test_app.h"
#include "guiWidgets/data_table_model.h"
#include "guiWidgets/data_view.h"
#include "data/name_cleaner.h"
#include "session/session.h"

using namespace morvane;

namespace {

// precip: numbers with one missing cell; day: a date column that lost its second entry.
std::vector<StatvarPtr> weather() {
  NameCleaner::instance().clear_used();
  auto precip =
      std::make_shared<Statvar>(Value(std::string("precip")), Column::from_doubles({0.5, NAN, 0.25, 1.5, 2.5, 3.5, 4.5}));
  precip->generate_descriptives();
  Column days = Column::from_values({make_date(2020, 1, 1), make_date(2020, 1, 2), make_date(2020, 1, 3), make_date(2020, 1, 4)},
                                    ValueKind::Date);
  auto day = std::make_shared<Statvar>(Value(std::string("day")), days.take(std::vector<size_t>{0, 2, 3}));
  return {precip, day};
}

// A session holding the weather table and its Data view.
struct Shown {
  struct App {
    App() { morvane::testing::qt_app(); }
  } app;  // before the first widget
  Session session;
  DataView view{nullptr, session};
  Shown() {
    session.load_variables(weather(), "weather.csv");
    view.set_variables(session.variables());
  }
};

QString cell(const DataView& view, int row, int column) {
  return view.model()->data(view.model()->index(row, column)).toString();
}

}  // namespace

TEST(DataView, ShowsEachValueInItsOwnRowAndMissingCellsEmpty) {
  Shown shown;
  DataView& view = shown.view;
  EXPECT_EQ(view.model()->rowCount(), 7);
  EXPECT_EQ(cell(view, 0, 0), "0.5");
  EXPECT_EQ(cell(view, 1, 0), "");
  EXPECT_EQ(cell(view, 1, 1), "");  // the date column has no entry for row 2
  EXPECT_EQ(cell(view, 2, 1), "2020-01-03");
  EXPECT_EQ(view.model()->headerData(0, Qt::Horizontal).toString(), "precip");
  EXPECT_EQ(view.model()->headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(), "precip (continuous)");
  EXPECT_FALSE(view.model()->headerData(0, Qt::Horizontal, Qt::DecorationRole).value<QIcon>().isNull());
  EXPECT_FALSE(view.model()->flags(view.model()->index(1, 1)) & Qt::ItemIsEditable);
  EXPECT_EQ(view.status_line()->text(), "7 rows, 2 variables");
  view.set_variables(weather(), {"Analysis of 7 of 9 rows: precip > 0"});
  EXPECT_EQ(view.status_line()->text(), "7 rows, 2 variables\nAnalysis of 7 of 9 rows: precip > 0");
}

TEST(DataView, AnEditIsRefusedWhenItDoesNotFitAndUndoneWhenItDid) {
  Shown shown;
  DataView& view = shown.view;
  const auto variables = shown.session.variables();
  std::vector<std::string> edited;
  QObject::connect(&shown.session, &Session::variableChanged, [&](const StatvarPtr& v) { edited.push_back(v->name); });
  auto* model = view.model();

  EXPECT_FALSE(model->setData(model->index(1, 0), QStringLiteral("T")));
  EXPECT_EQ(cell(view, 1, 0), "");
  EXPECT_TRUE(view.status_line()->text().endsWith("Not changed: \"T\" does not fit precip: it holds numbers."));
  EXPECT_EQ(shown.session.undo_stack().count(), 0);

  EXPECT_TRUE(model->setData(model->index(1, 0), QStringLiteral("0")));
  EXPECT_EQ(cell(view, 1, 0), "0.0");
  EXPECT_EQ(variables[0]->descriptives["N"], 7);  // described again
  EXPECT_EQ(shown.session.undo_stack().undoText(), "Edit precip, row 2");
  EXPECT_TRUE(view.undo_button()->isEnabled());

  view.undo_button()->click();
  EXPECT_EQ(cell(view, 1, 0), "");
  EXPECT_EQ(variables[0]->descriptives["N"], 6);
  view.redo_button()->click();
  EXPECT_EQ(cell(view, 1, 0), "0.0");
  EXPECT_EQ(edited, (std::vector<std::string>{"precip", "precip", "precip"}));

  EXPECT_TRUE(model->setData(model->index(0, 1), QStringLiteral("")));  // emptied: missing
  EXPECT_EQ(variables[1]->data.missing_count(), 1u);
}

TEST(DataView, ACellIsTypedAndUndoneFromTheKeyboard) {
  Shown shown;
  DataView& view = shown.view;
  view.resize(600, 400);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  view.activateWindow();
  view.table()->setFocus();
  view.table()->setCurrentIndex(view.model()->index(2, 0));
  QTest::keyClick(view.table(), Qt::Key_F2);  // opens the cell's editor
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, view.table());
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(editor, "7");
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();  // the editor commits on a queued call
  EXPECT_EQ(cell(view, 2, 0), "7.0");
  view.undo_button()->setFocus();
  QTest::keyClick(view.undo_button(), Qt::Key_Space);
  EXPECT_EQ(cell(view, 2, 0), "0.25");
}
