// Windows that fit small screens, and help that answers when no browser opens.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include "guiWidgets/browser_opener.h"
#include "guiWidgets/window_fit.h"
#include "../qt_test_app.h"

using namespace morvane;

// Checks the size limit on fixed screen sizes, the placement of real widgets on the current
// screen, and the fallback when no browser can be started. The browser tests construct a
// FakeOpener before the call, which puts its own xdg-open first on PATH; PATH is restored when it
// goes out of scope. The results arrive later, so these tests poll for them with a time limit.
TEST(WindowFit, WindowsTakeAtMostNinetyPercentOfTheScreen) {
  struct Case {
    QSize screen, wanted, fitted;
  };
  // Width and height are limited separately and cut to whole pixels. On 1366 x 728 the limits are
  // 1229.4 and 655.2, so the width of 1200 stays and the height of 860 becomes 655.
  const std::vector<Case> cases{
      {{1920, 1040}, {1200, 860}, {1200, 860}},  // a desktop screen: as designed
      {{1366, 728}, {1200, 860}, {1200, 655}},   // a laptop: the selection window fits
      {{1280, 680}, {1200, 860}, {1152, 612}},
      {{960, 520}, {900, 620}, {864, 468}},  // 1920 x 1080 at a display scale of 2
  };
  for (const auto& c : cases) EXPECT_EQ(fitted_size(c.wanted, c.screen), c.fitted) << c.screen.width();
}

TEST(WindowFit, AWindowLandsInsideTheScreenCentredOnItsParent) {
  morvane::testing::qt_app();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget parent;
  parent.setGeometry(area.left() + 10, area.top() + 10, area.width() / 2, area.height() / 2);
  parent.show();
  QWidget child;
  // The parent sits near the top left corner. Centred on it, a child of nine tenths of the
  // screen's width would start left of the screen, so it has to be moved inside.
  fit_window(&child, QSize(area.width() * 2, 100), &parent);
  EXPECT_EQ(child.width(), static_cast<int>(area.width() * MAX_SCREEN_SHARE));
  EXPECT_TRUE(area.contains(child.geometry())) << child.x() << "," << child.y();
  fit_window(&child, QSize(100, 80), &parent);
  EXPECT_EQ(child.frameGeometry().center().y(), parent.frameGeometry().center().y());
}

namespace {

// A stand-in xdg-open first on PATH, ending with `status`; it leaves a mark when it ran.
struct FakeOpener {
  explicit FakeOpener(int status) : path(qgetenv("PATH")) {
    const QString script = dir.filePath(QStringLiteral("xdg-open"));
    QFile file(script);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The inner arg() fills in the exit status before the outer one inserts the folder and that
    // last line. The shell's $1 is no placeholder for QString and stays as it is.
    file.write(QStringLiteral("#!/bin/sh\necho \"$1\" > '%1/ran'\n%2\n")
                   .arg(dir.path(), status ? QStringLiteral("echo 'xdg-open: no method available' >&2; exit %1").arg(status)
                                           : QStringLiteral("exit 0"))
                   .toUtf8());
    // Linux refuses to execute a file that is still open for writing.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", (dir.path() + QLatin1Char(':')).toUtf8() + path);
  }
  ~FakeOpener() { qputenv("PATH", path); }
  bool ran() const { return QFile::exists(dir.filePath(QStringLiteral("ran"))); }
  QTemporaryDir dir;
  QByteArray path;
};

}  // namespace

TEST(Browser, AFailingOpenerFallsBackAndAWorkingOneDoesNot) {
  morvane::testing::qt_app();
  {
    FakeOpener none(3);
    bool fell_back = false;
    open_in_browser(QUrl(QStringLiteral("http://127.0.0.1:1/")), [&] { fell_back = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return fell_back; }, 5000));
    EXPECT_TRUE(none.ran());
  }
  {
    FakeOpener working(0);
    bool fell_back = false;
    open_in_browser(QUrl(QStringLiteral("http://127.0.0.1:1/")), [&] { fell_back = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return working.ran(); }, 5000));
    // Here the timeout is the success: qWaitFor returns false when no fallback came within 300 ms
    // after the script ran.
    EXPECT_FALSE(QTest::qWaitFor([&] { return fell_back; }, 300));
  }
}

TEST(Browser, HelpWithoutABrowserOpensTheProgramsOwnHelpWindow) {
  morvane::testing::qt_app();
  FakeOpener none(3);
  QWidget parent;
  parent.show();
  open_help_page(&parent, QStringLiteral("views.html#quick"));
  QTextBrowser* page = nullptr;
  // The condition also assigns, so `page` holds the browser widget as soon as the search finds it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return (page = parent.findChild<QTextBrowser*>()) != nullptr; }, 5000));
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->toPlainText().contains(QStringLiteral("Quick Statistics"))) << page->toPlainText().left(200).toStdString();
  EXPECT_EQ(page->source().fragment(), QStringLiteral("quick"));
}
