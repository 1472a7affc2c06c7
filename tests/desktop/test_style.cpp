#include <gtest/gtest.h>

#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "../qt_test_app.h"
#include "desktop/style.h"

using namespace morvane;

namespace {

// The colour in the middle of the button as drawn, and of a text-free spot near its edge.
QColor background_of(QPushButton& button) {
  const QImage image = button.grab().toImage();
  return image.pixelColor(4, image.height() / 2);
}

}  // namespace

TEST(KelvorStyle, NavigationButtonSwitchesStyleAndHovers) {
  morvane::testing::qt_app();
  QPushButton button(QStringLiteral("Quick Statistics"));
  button.resize(200, 40);
  KelvorStyle::set_style(&button, QStringLiteral("nav_not_selected.TButton"));
  EXPECT_EQ(KelvorStyle::style_of(&button), QStringLiteral("nav_not_selected.TButton"));
  EXPECT_EQ(background_of(button), QColor("#a3d9b1"));

  KelvorStyle::set_style(&button, QStringLiteral("nav_selected.TButton"));
  EXPECT_EQ(background_of(button), QColor("#002b4c"));
  EXPECT_TRUE(button.font().bold());

  KelvorStyle::set_style(&button, QStringLiteral("nav_not_selected.TButton"));
  EXPECT_EQ(background_of(button), QColor("#a3d9b1"));
  EXPECT_FALSE(button.font().bold());

  // Under the pointer an enabled button turns navy; a disabled one keeps its normal colours.
  button.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
  QTest::mouseMove(&button, QPoint(20, 20));
  QApplication::processEvents();
  ASSERT_TRUE(button.underMouse());
  EXPECT_EQ(background_of(button), QColor("#002b4c"));
  button.setEnabled(false);
  EXPECT_EQ(background_of(button), QColor("#a3d9b1"));
}

TEST(KelvorStyle, ProgressTextReachesEveryBarOfTheStyle) {
  morvane::testing::qt_app();
  QProgressBar first, second, plain;
  KelvorStyle::set_style(&first, QString::fromLatin1(PROGRESS_STYLE));
  KelvorStyle::set_style(&second, QString::fromLatin1(PROGRESS_STYLE));
  first.setValue(10);
  second.setValue(90);
  plain.setRange(0, 100);
  plain.setValue(30);
  const QString before = plain.text();

  KelvorStyle::set_progress_text(QStringLiteral("Descriptives - 40% (ETA: 01m:05s)"));
  EXPECT_EQ(first.text(), QStringLiteral("Descriptives - 40% (ETA: 01m:05s)"));
  EXPECT_EQ(second.text(), first.text());
  EXPECT_EQ(plain.text(), before);  // bars of other styles keep their own text

  // A bar given the style later shows the text last set; Qt's placeholders stay literal.
  KelvorStyle::set_progress_text(QStringLiteral("100%p done"));
  QProgressBar late;
  KelvorStyle::set_style(&late, QString::fromLatin1(PROGRESS_STYLE));
  late.setValue(late.minimum());
  EXPECT_EQ(late.text().remove(QChar(0x200B)), QStringLiteral("100%p done"));
  EXPECT_EQ(first.text().remove(QChar(0x200B)), QStringLiteral("100%p done"));
}
