/*
 * Opens real message windows over a parent widget and checks their look, their fitted size and the
 * ways they close. Each test builds a Parent first, which starts the Qt application, then calls
 * open_message, which runs the event loop until the window shows. A closed window is destroyed
 * later through a deferred delete, so it is held in a QPointer: gone() waits for that to become
 * null, while tests that leave the window open delete it by hand.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include "../qt_test_app.h"
#include "guiWidgets/custom_error_window.h"

using namespace morvane;
using morvane::testing::maybe_shoot;
using morvane::testing::qt_app;

namespace {

// Members are initialised in declaration order, so app_ready has to stay above widget: a QWidget
// built before the application object aborts the program.
struct Parent {
  bool app_ready = (qt_app(), true);  // before the widget
  QWidget widget;
  Parent() {
    // With no frame around the parent, a 520 by 240 window centred on it sits at x = 40 + (700 -
    // 520) / 2 = 130 and y = 30 + (500 - 240) / 2 = 160.
    widget.setGeometry(40, 30, 700, 500);
    widget.show();
  }
};

// Creates a message window and lets the event loop size and show it.
QPointer<CustomMessageWindow> open_message(QWidget* parent, const QString& message,
                                           const QString& type = QStringLiteral("ERROR"),
                                           const QString& btn = {}, std::function<void()> cb = {}) {
  QPointer<CustomMessageWindow> w =
      new CustomMessageWindow(parent, QStringLiteral("Load Data"), message, type, btn, std::move(cb));
  // w is tested first because the window could be destroyed while the loop runs, which leaves the
  // QPointer null. ASSERT needs a function returning void, so this is an EXPECT and the callers
  // assert on the result.
  EXPECT_TRUE(QTest::qWaitFor([&] { return w && w->isVisible(); }, 2000));
  return w;
}

QSize screen_size() { return QGuiApplication::primaryScreen()->size(); }

// Deleted windows go at the next return to the event loop; there is none in a test.
bool gone(const QPointer<CustomMessageWindow>& w) {
  return QTest::qWaitFor([&] {
    // A null receiver means the pending deletions of all objects, the window's included; without
    // this call the wait could run its full 2 seconds and return false.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return w.isNull();
  }, 2000);
}

}  // namespace

TEST(CustomMessageWindow, KindsShowTheirSymbolColourAndTitle) {
  Parent parent;
  const struct { const char* kind; const char* symbol; QColor colour; } cases[] = {
      {"INFO", "\u2714", QColor("green")},
      {"WARNING", "\u26A0", QColor("#b36b00")},
      {"ERROR", "\u26A0", QColor("red")},
      {"NOTICE", "\u26A0", QColor("red")},  // unknown kinds look like errors, keep their text
  };
  for (const auto& c : cases) {
    auto w = open_message(&parent.widget, QStringLiteral("Done."), c.kind);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("[%1] Load Data").arg(c.kind));
    EXPECT_EQ(w->symbol(), QString::fromUtf8(c.symbol)) << c.kind;
    EXPECT_EQ(w->symbol_color(), c.colour) << c.kind;
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
    maybe_shoot(w, QStringLiteral("message_%1_one_line").arg(QString::fromLatin1(c.kind).toLower()));
    // The window is application-modal, so it is closed and destroyed before the next kind opens.
    w->close_window();
    EXPECT_TRUE(gone(w));
  }
}

TEST(CustomMessageWindow, OneLineGetsTheMinimumWindowCentredOverItsParent) {
  Parent parent;
  auto w = open_message(&parent.widget, QStringLiteral("The file could not be read."));
  ASSERT_TRUE(w);
  EXPECT_EQ(w->size(), QSize(520, 240));
  // One line of text still gets a text area six lines high.
  EXPECT_EQ(w->message_layout().height_lines, 6);
  EXPECT_EQ(w->message_layout().display_lines, 1);
  EXPECT_FALSE(w->text_area()->verticalScrollBar()->isVisible());
  EXPECT_GE(w->message_layout().width_chars, 40);
  const QRect pg = parent.widget.frameGeometry();
  EXPECT_EQ(w->x(), std::max(0, pg.x() + (pg.width() - w->width()) / 2));
  EXPECT_EQ(w->y(), std::max(0, pg.y() + (pg.height() - w->height()) / 2));
  // The text area shows the whole message and the window keeps its minimum size.
  EXPECT_GE(w->text_area()->viewport()->width(),
            QFontMetrics(w->text_area()->font()).horizontalAdvance(w->text_area()->toPlainText()));
  delete w.data();
}

TEST(CustomMessageWindow, FortyLongLinesScrollInTwentyLines) {
  Parent parent;
  QStringList lines;
  for (int i = 0; i < 40; ++i)
    lines << QStringLiteral("Variable %1 could not be classified because its column holds mixed values").arg(i);
  auto w = open_message(&parent.widget, lines.join('\n'), QStringLiteral("WARNING"));
  ASSERT_TRUE(w);
  const auto& m = w->message_layout();
  EXPECT_GE(m.display_lines, 40);
  // The lines may wrap to more than 40, but the height stops at 20 and the rest is reached by the
  // scroll bar.
  EXPECT_EQ(m.height_lines, 20);
  EXPECT_TRUE(m.scrollbar);
  EXPECT_TRUE(w->text_area()->verticalScrollBar()->isVisible());
  EXPECT_LE(w->height(), static_cast<int>(0.7 * screen_size().height()));
  EXPECT_LE(w->width(), static_cast<int>(0.75 * screen_size().width()));
  EXPECT_GE(w->width(), 520);
  maybe_shoot(w, QStringLiteral("message_warning_forty_lines"));
  delete w.data();
}

TEST(CustomMessageWindow, LineWiderThanTheScreenWraps) {
  Parent parent;
  QString wide;
  // Text twice as wide as the screen cannot fit a window capped at 0.75 of it, whatever the font
  // or screen.
  while (QFontMetrics(QApplication::font()).horizontalAdvance(wide) < 2 * screen_size().width())
    wide += QStringLiteral("abcdefghij ");
  auto w = open_message(&parent.widget, wide, QStringLiteral("INFO"));
  ASSERT_TRUE(w);
  const auto& m = w->message_layout();
  const int max_width = static_cast<int>(0.75 * screen_size().width());
  EXPECT_EQ(m.target_width, max_width);
  EXPECT_EQ(w->width(), max_width);
  // On a screen 1920 wide with char_width 8, max_width is 1440 and this gives (1440 - 176) / 8 =
  // 158; the floor of 40 counts on narrow screens.
  EXPECT_EQ(m.width_chars, std::max((max_width - 176) / m.char_width, 40));
  EXPECT_GT(m.display_lines, 1);  // wrapped, not cut
  EXPECT_EQ(w->text_area()->horizontalScrollBar()->maximum(), 0);
  maybe_shoot(w, QStringLiteral("message_info_wide_line"));
  delete w.data();
}

TEST(CustomMessageWindow, CloseEnterAndEscapeAnnounceAndDestroy) {
  Parent parent;
  // 0 is no key here: it selects the mouse click on the Close button.
  for (const int key : {0, int(Qt::Key_Return), int(Qt::Key_Escape)}) {
    auto w = open_message(&parent.widget, QStringLiteral("Saved."), QStringLiteral("INFO"));
    ASSERT_TRUE(w);
    QSignalSpy announced(w.data(), &CustomMessageWindow::saveAndClose);
    if (key == 0) {
      QTest::mouseClick(w->close_button(), Qt::LeftButton);
    } else {
      QTest::keyClick(w.data(), static_cast<Qt::Key>(key));
    }
    // Exactly one, so a key that both pressed the button and closed the window would show up as 2.
    EXPECT_EQ(announced.count(), 1) << key;
    EXPECT_TRUE(gone(w)) << key;
  }
}

TEST(CustomMessageWindow, ExtraButtonRunsItsCallbackAndKeepsTheWindow) {
  Parent parent;
  int runs = 0;
  auto w = open_message(&parent.widget, QStringLiteral("3 analyses failed."), QStringLiteral("ERROR"),
                        QStringLiteral("Show log"), [&] { ++runs; });
  ASSERT_TRUE(w && w->extra_button());
  EXPECT_EQ(w->extra_button()->text(), QStringLiteral("Show log"));
  EXPECT_EQ(KelvorStyle::style_of(w->extra_button()), QStringLiteral("nav_not_selected.TButton"));
  EXPECT_LT(w->extra_button()->x(), w->close_button()->x());  // left of Close
  QTest::mouseClick(w->extra_button(), Qt::LeftButton);
  QTest::mouseClick(w->extra_button(), Qt::LeftButton);
  EXPECT_EQ(runs, 2);
  EXPECT_TRUE(w && w->isVisible());
  // Every control can be found by name.
  for (QPushButton* button : w->findChildren<QPushButton*>()) EXPECT_FALSE(button->text().isEmpty());
  EXPECT_FALSE(w->findChildren<QLabel*>().front()->accessibleName().isEmpty());  // the symbol
  EXPECT_FALSE(w->text_area()->accessibleName().isEmpty());
  delete w.data();
}
