/*
 * Drives a ScrollableFrame through a real shown window and reads the result back from its scroll
 * bars. Rows of a fixed minimum size set how far the content overflows, and synthetic enter, leave
 * and wheel events, delivered synchronously, stand for the pointer.
 */
#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "../qt_test_app.h"
#include "guiWidgets/scroll_frame.h"

using namespace morvane;

namespace {

void fill(ScrollableFrame& frame, int rows, int min_width) {
  // The inner frame owns the layout and addWidget gives it the rows, so nothing here needs
  // deleting.
  auto* layout = new QVBoxLayout(frame.inner_frame());
  for (int i = 0; i < rows; ++i) {
    auto* row = new QWidget;
    row->setMinimumSize(min_width, 30);
    layout->addWidget(row);
  }
}

void wheel(QWidget* target, int delta) {
  const QPointF pos(10, 10);
  QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &event);
}

}  // namespace

TEST(ScrollableFrame, ScrollbarsOnlyWhileTheContentDoesNotFit) {
  morvane::testing::qt_app();
  // Forty rows of at least 30 pixels need 1200 or more against a height of 300; a 900 pixel row
  // overflows the width of 400.
  for (const auto& [rows, width, vertical, horizontal] :
       {std::tuple{2, 100, false, false}, std::tuple{40, 100, true, false}, std::tuple{2, 900, false, true}}) {
    ScrollableFrame frame;
    fill(frame, rows, width);
    frame.resize(400, 300);
    // A scroll bar's isVisible stays false until its window is shown, so the checks must come
    // after this.
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QApplication::processEvents();
    EXPECT_EQ(frame.canvas()->verticalScrollBar()->isVisible(), vertical) << rows << " " << width;
    EXPECT_EQ(frame.canvas()->horizontalScrollBar()->isVisible(), horizontal) << rows << " " << width;
    // The inner frame spans the visible width.
    EXPECT_GE(frame.inner_frame()->width(), frame.canvas()->viewport()->width());
  }
}

TEST(ScrollableFrame, WheelScrollsByLinesOnlyWhileThePointerIsOver) {
  morvane::testing::qt_app();
  ScrollableFrame frame;
  fill(frame, 60, 100);
  frame.resize(400, 300);
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  QWidget* area = frame.canvas()->viewport();
  frame.bind_scroll_wheel();
  QScrollBar* bar = frame.canvas()->verticalScrollBar();
  const int step = bar->singleStep();
  // Starting ten lines down leaves room in both directions, so the ends of the range cannot hide a
  // wrong step.
  bar->setValue(10 * step);

  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(area, &enter);
  wheel(area, -240);  // two notches down
  EXPECT_EQ(bar->value(), 12 * step);
  wheel(area, 120);
  EXPECT_EQ(bar->value(), 11 * step);
  // 60/120 is 0.5 and floors to 0, while -60/120 floors to -1, one line down.
  wheel(area, 60);  // less than a notch still rounds down: no move up
  EXPECT_EQ(bar->value(), 11 * step);
  wheel(area, -60);  // and a small downward delta rounds down to one line
  EXPECT_EQ(bar->value(), 12 * step);

  // While bound, the wheel works wherever it is turned; after leaving it no longer does.
  QWidget elsewhere;
  wheel(&elsewhere, -120);
  EXPECT_EQ(bar->value(), 13 * step);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(area, &leave);
  wheel(&elsewhere, -120);
  EXPECT_EQ(bar->value(), 13 * step);
}
