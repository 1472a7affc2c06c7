// The import preview: what the loader found, the first rows as they will load, and every
// change of a choice shown at once.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include "../qt_test_app.h"
#include "guiWidgets/import_preview.h"

using namespace morvane;

namespace {

const std::string kGerman = std::string(MORVANE_FIXTURES) + "/data/conventions/german.csv";

QString header(const ImportPreviewDialog& dialog, int column) {
  return dialog.rows()->horizontalHeaderItem(column)->text();
}

QString cell(const ImportPreviewDialog& dialog, int row, int column) {
  return dialog.rows()->item(row, column)->text();
}

}  // namespace

TEST(ImportPreview, ShowsWhatTheLoaderFoundAndTheRowsAsTheyLoad) {
  morvane::testing::qt_app();
  ImportPreviewDialog dialog(kGerman);
  EXPECT_EQ(dialog.delimiter_box()->currentText(), QStringLiteral("Semicolon ;"));
  EXPECT_EQ(dialog.decimal_box()->currentText(), QStringLiteral("Comma ,"));
  EXPECT_EQ(dialog.thousands_box()->currentText(), QStringLiteral("Point ."));
  EXPECT_EQ(dialog.encoding_box()->currentText(), QStringLiteral("UTF-8"));
  ASSERT_EQ(dialog.rows()->columnCount(), 4);
  EXPECT_EQ(dialog.rows()->rowCount(), 3);
  EXPECT_EQ(header(dialog, 0), QStringLiteral("Größe\n(float)"));
  EXPECT_EQ(header(dialog, 2), QStringLiteral("Datum\n(date)"));
  EXPECT_EQ(cell(dialog, 1, 1), QStringLiteral("1081.25"));
  EXPECT_TRUE(dialog.problem_label()->isHidden());
  for (QWidget* control : std::initializer_list<QWidget*>{dialog.delimiter_box(), dialog.decimal_box(),
                                                         dialog.thousands_box(), dialog.encoding_box(),
                                                         dialog.date_order_box(), dialog.rows(), dialog.load_button()})
    EXPECT_FALSE(control->accessibleName().isEmpty() && control->property("text").toString().isEmpty());
}

TEST(ImportPreview, EveryChangeReadsTheRowsAgain) {
  morvane::testing::qt_app();
  ImportPreviewDialog dialog(kGerman);
  // A decimal point makes the decimal commas text.
  dialog.decimal_box()->setCurrentIndex(dialog.decimal_box()->findText(QStringLiteral("Point .")));
  EXPECT_EQ(header(dialog, 0), QStringLiteral("Größe\n(text)"));
  EXPECT_EQ(cell(dialog, 0, 0), QStringLiteral("1,75"));
  // Read as Windows-1252, the UTF-8 letters become two characters each.
  dialog.encoding_box()->setCurrentIndex(dialog.encoding_box()->findText(QStringLiteral("Windows-1252")));
  EXPECT_TRUE(header(dialog, 0).startsWith(QStringLiteral("GrÃ¶ÃŸe")));
  // A comma splits the header into one field and the rows into three: the row is named.
  dialog.delimiter_box()->setCurrentIndex(dialog.delimiter_box()->findText(QStringLiteral("Comma ,")));
  EXPECT_EQ(dialog.problem_label()->text().toStdString(), "Error tokenizing data: expected 1 fields in line 2, saw 3.");
  EXPECT_FALSE(dialog.load_button()->isEnabled());
  // The header one line down: the first row's values name the columns.
  dialog.delimiter_box()->setCurrentIndex(dialog.delimiter_box()->findText(QStringLiteral("Semicolon ;")));
  dialog.header_row_box()->setValue(2);
  EXPECT_TRUE(header(dialog, 3).startsWith(QStringLiteral("KÃ¶ln")));
  EXPECT_EQ(dialog.rows()->rowCount(), 2);
  dialog.delimiter_box()->setCurrentIndex(dialog.delimiter_box()->findText(QStringLiteral("Comma ,")));
  const LoadOptions chosen = dialog.options();
  EXPECT_EQ(chosen.delimiter, ',');
  EXPECT_EQ(chosen.decimal, '.');
  EXPECT_EQ(chosen.encoding, TextEncoding::Windows1252);
  EXPECT_EQ(chosen.date_order, DateOrder::Automatic);
  EXPECT_EQ(chosen.skip_lines, 1u);
}

TEST(ImportPreview, AChoiceThatBreaksTheFileIsShownAndLoadWaits) {
  morvane::testing::qt_app();
  ImportPreviewDialog dialog(kGerman);
  // UTF-16 of a UTF-8 file: an odd byte count, which the preview says plainly.
  dialog.encoding_box()->setCurrentIndex(dialog.encoding_box()->findText(QStringLiteral("UTF-16LE")));
  EXPECT_FALSE(dialog.problem_label()->isHidden());
  EXPECT_TRUE(dialog.problem_label()->text().startsWith(QStringLiteral("The file german.csv is not UTF-16LE text")))
      << dialog.problem_label()->text().toStdString();
  EXPECT_FALSE(dialog.load_button()->isEnabled());
  dialog.encoding_box()->setCurrentIndex(dialog.encoding_box()->findText(QStringLiteral("UTF-8")));
  EXPECT_TRUE(dialog.load_button()->isEnabled());
  // The keyboard: Enter loads.
  dialog.show();
  QTest::keyClick(&dialog, Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}
