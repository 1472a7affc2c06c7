#include <gtest/gtest.h>

#include <cmath>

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

namespace {

// WCAG's contrast ratio of two colours (1 to 21; 4.5 is readable text).
double contrast(const QColor& a, const QColor& b) {
  auto luminance = [](const QColor& c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double x = luminance(a) + 0.05, y = luminance(b) + 0.05;
  return std::max(x, y) / std::min(x, y);
}

}  // namespace

TEST(KelvorStyle, ADarkDesktopPaletteLeavesEveryTextReadable) {
  auto& app = morvane::testing::qt_app();
  QPalette dark(QColor("#303030"), QColor("#202020"));  // what a dark desktop hands the program
  dark.setColor(QPalette::PlaceholderText, QColor("#a0a0a0"));
  dark.setColor(QPalette::Text, QColor("#f0f0f0"));
  app.setPalette(dark);
  KelvorStyle style(AppSettings::setting(), &app);
  const QPalette pal = app.palette();
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText, QPalette::PlaceholderText}) {
      const double ratio = contrast(pal.color(group, role), pal.color(group, QPalette::Base));
      EXPECT_GE(ratio, 4.5) << "group " << group << " role " << role;
    }
  EXPECT_GE(contrast(pal.color(QPalette::ToolTipText), pal.color(QPalette::ToolTipBase)), 4.5);
}
