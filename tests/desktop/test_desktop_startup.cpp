/*
 * Runs the desktop start-up against a throwaway application directory, mostly in two steps.
 * begin_desktop_startup() reads the directory and returns the start-up state with the splash
 * showing; the tests then adjust that state, for example the update address, and hand it to
 * launch_main_app(), which opens the main window. Results are read from the state, the
 * process-wide docs port and the captured log. Declaring the directory before the log capture and
 * the state makes it the last to be destroyed, after everything that uses it.
 */
#include <gtest/gtest.h>

#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "../qt_test_app.h"
#include "desktop/desktop_startup.h"
#include "app/global_settings.h"
#include "desktop/splash.h"
#include "guiWidgets/desktop_habits.h"
#include "guiWidgets/welcome_screen.h"
#include "guiWidgets/gui.h"
#include "log_capture.h"
#include "test_server.h"

using namespace morvane;
namespace fs = std::filesystem;

namespace {

// An application directory with a splash image, help pages and an optional config.json.
struct DesktopDir {
  fs::path path;
  explicit DesktopDir(const std::string& config = {}) {
    // Process id plus test name keeps parallel runs apart. The name comes from the running test,
    // so a DesktopDir can only be built inside a test body.
    path = fs::temp_directory_path() /
           ("morvane_desktop_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // One test builds several of these under the same name, so each starts by clearing what is
    // there.
    fs::remove_all(path);
    fs::create_directories(path / "src/img");
    fs::create_directories(path / "docs");
    std::ofstream(path / "docs/index.html") << "<html>help</html>";
    // The splash test derives its expected size and position from these 120 by 80 pixels.
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(QColor("#002b4c"));
    image.save(QString::fromStdString((path / "src/img/morvane2_500x500.png").string()));
    // An empty config writes no file, which is how a test gets the built-in defaults.
    if (!config.empty()) std::ofstream(path / "config.json") << config;
    // What the desktop remembers between runs stays in here.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((path / "config").string()));
  }
  ~DesktopDir() {
    // The log is closed before the directory is deleted under it.
    log::close();
    fs::remove_all(path);
  }
};

// The indexes of `wanted` messages in the log, in the order they were written.
std::vector<std::size_t> positions(const std::vector<std::string>& lines,
                                   const std::vector<std::string>& wanted) {
  // Results follow the order of `wanted`, each the first line containing that text, or
  // lines.size() when none does. Lines {"a", "b"} with wanted {"b", "x"} give {1, 2}.
  std::vector<std::size_t> found;
  for (const auto& w : wanted) {
    std::size_t at = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find(w) != std::string::npos) { at = i; break; }
    found.push_back(at);
  }
  return found;
}

}  // namespace

// The ending is matched with its dot and in lower case, and later arguments are not searched: a
// project file in second place counts for nothing.
TEST(ProjectArgument, OnlyAFirstArgumentEndingInTavrel) {
  EXPECT_EQ(project_argument({}), std::nullopt);
  EXPECT_EQ(project_argument({"/data/study.tavrel"}), "/data/study.tavrel");
  EXPECT_EQ(project_argument({"study.tavrel", "other.csv"}), "study.tavrel");
  EXPECT_EQ(project_argument({"/data/study.TAVREL"}), std::nullopt);
  EXPECT_EQ(project_argument({"/data/study.csv"}), std::nullopt);
  EXPECT_EQ(project_argument({"tavrel"}), std::nullopt);
  EXPECT_EQ(project_argument({"other.csv", "study.tavrel"}), std::nullopt);
}

TEST(DesktopStartup, StepsInOrderWithTheDefaults) {
  auto& app = morvane::testing::qt_app();
  DesktopDir dir;
  morvane::testing::LogCapture log;
  const std::string project = (dir.path / "study.tavrel").string();
  std::ofstream(project) << "x";
  auto s = begin_desktop_startup(app, dir.path.string(), {project});
  // The state is changed between the two steps, so that launch_main_app() already sees the short
  // timeout and a local address where nothing listens.
  s->update_timeout = std::chrono::milliseconds(500);
  s->info.version_url = "http://127.0.0.1:" + std::to_string(morvane::testing::closed_port()) + "/check_version";

  // The splash: frameless, image size + 30 pixels, centred, slightly transparent here.
  ASSERT_TRUE(s->splash);
  EXPECT_TRUE(s->splash->isVisible());
  EXPECT_TRUE(s->splash->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(s->splash->size(), QSize(120, 110));
  const QSize screen = QGuiApplication::primaryScreen()->size();
  // The vertical centre is computed from the image height of 80, not from the splash's full height
  // of 110.
  EXPECT_EQ(s->splash->pos(), QPoint((screen.width() - 120) / 2, (screen.height() - 80) / 2));
  // 0.95 of 255 is 242.25; stored as 242 it reads back as about 0.949, hence the tolerance.
  EXPECT_NEAR(s->splash->windowOpacity(), 0.95, 0.005);  // stored in 8 bits
  EXPECT_FALSE(s->root->isVisible());
  EXPECT_EQ(s->root->palette().color(QPalette::Window), QColor("#F5EBD4"));
  EXPECT_EQ(global_settings::get_docs_port(), 8082);

  launch_main_app(*s);
  ASSERT_TRUE(s->main_window);
  EXPECT_EQ(s->main_window->windowTitle(), QStringLiteral("Morvane Version 1.4"));
  EXPECT_EQ(s->main_window->project_path(), project);
  EXPECT_TRUE(QTest::qWaitFor([&] {
    // The splash goes through a deferred delete, which plain event processing may leave queued, so
    // the condition delivers such events itself before looking at the pointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return s->splash.isNull();
  }, 2000));
  EXPECT_FALSE(s->update_prompt);  // no check without the user's consent
  ASSERT_TRUE(s->docs_server);
  // The default 8082 seen before the launch has given way to the port the server really listens
  // on.
  EXPECT_EQ(global_settings::get_docs_port(), s->docs_server->port());

  const auto lines = log.snapshot();
  const auto at = positions(lines, {"Start main", "Make display_fig", "Config file: ", "Style Load",
                                    "Init Splash window", "Start GUI APP", "Project path: " + project,
                                    "Close Splash", "The update check is off", "Preparing to start docs server",
                                    "Docs server running at"});
  // A missing step has the position lines.size(), so it fails the first check and makes the step
  // after it fail the order check too. Steps count from 0.
  for (std::size_t i = 0; i < at.size(); ++i) {
    EXPECT_LT(at[i], lines.size()) << "step " << i << " not logged";
    if (i > 0) {
      EXPECT_LT(at[i - 1], at[i]) << "step " << i << " out of order";
    }
  }
  EXPECT_FALSE(log.contains("Config loaded"));
  EXPECT_FALSE(log.contains("Failed to check for updates"));  // nothing was asked
}

// Two passes share one config and one answering server and differ only in os_type, which decides
// whether the prompt appears. A last start then has an unreadable config and no help directory.
TEST(DesktopStartup, ConfigVariationsReachTheWindowsAndTheUpdatePrompt) {
  auto& app = morvane::testing::qt_app();
  morvane::testing::TestServer server;
  server.server.Get("/v", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"version": "3.0", "download_url": "http://127.0.0.1:1/x.exe", "changelog": ""})",
                    "application/json");
  });
  server.start();
  // DOMAIN and SERVER_CHECK_VERSION_p together must lead to the /v handler above. DOCS_PORT is
  // given as a string and still has to arrive as the number 9000.
  const std::string config = R"({"VERSION": "2.5", "DOMAIN": ")" + server.base() +
                             R"(", "SERVER_CHECK_VERSION_p": "/v", "DOCS_PORT": "9000", "CHECK_FOR_UPDATES": true})";
  for (const std::string os : {"linux", "windows"}) {
    DesktopDir dir(config);
    morvane::testing::LogCapture log;
    auto s = begin_desktop_startup(app, dir.path.string(), {"data.csv"});
    EXPECT_EQ(global_settings::get_docs_port(), 9000);
    s->os_type = os;
    launch_main_app(*s);
    EXPECT_EQ(s->main_window->windowTitle(), QStringLiteral("Morvane Version 2.5"));
    EXPECT_EQ(s->main_window->project_path(), std::nullopt);  // a data file is not a project
    // arrives() sleeps without running Qt events, so this line has to come from another thread.
    // The prompt needs this thread's events and can show up only in the wait that follows.
    EXPECT_TRUE(log.arrives("Latest version: 3.0"));
    // Another version is offered on Windows only, once the answer is back on this thread.
    QTest::qWaitFor([&] { return static_cast<bool>(s->update_prompt); }, os == "windows" ? 5000 : 50);
    // The linux pass allows 50 ms for an unwanted prompt to appear; the windows pass waits up to 5
    // seconds for the wanted one.
    EXPECT_EQ(static_cast<bool>(s->update_prompt), os == "windows") << os;
    if (s->update_prompt) {
      EXPECT_EQ(s->update_prompt->windowTitle(), QStringLiteral("Update Available"));
    }
  }

  // A broken file changes nothing; a missing help directory stops only the help server.
  DesktopDir broken(R"({"VERSION": "9.9",)");
  // The constructor creates docs in any case, so it is removed afterwards.
  fs::remove_all(broken.path / "docs");
  morvane::testing::LogCapture log;
  auto s = begin_desktop_startup(app, broken.path.string(), {});
  s->update_timeout = std::chrono::milliseconds(300);
  s->info.version_url = "http://127.0.0.1:" + std::to_string(morvane::testing::closed_port()) + "/";
  launch_main_app(*s);
  // The version 9.9 stands before the point where the JSON breaks off, yet none of it may be used.
  EXPECT_EQ(s->main_window->windowTitle(), QStringLiteral("Morvane Version 1.4"));
  EXPECT_TRUE(log.contains("Warning: Failed to load config.json: "));
  EXPECT_FALSE(s->docs_server);
  EXPECT_TRUE(log.contains("Docs directory not found: "));
  // The passes above had this process-wide value at 9000, so 8082 also shows that a new start puts
  // the default back.
  EXPECT_EQ(global_settings::get_docs_port(), 8082);
}

// The exception comes from the first step, before there is any state to launch.
TEST(DesktopStartup, AMissingSplashImageStopsStartUp) {
  auto& app = morvane::testing::qt_app();
  DesktopDir dir;
  fs::remove(dir.path / "src/img/morvane2_500x500.png");
  EXPECT_THROW(begin_desktop_startup(app, dir.path.string(), {}), std::runtime_error);
}

// Two starts share one directory, and with it one XDG_CONFIG_HOME, so the second finds what the
// first stored. The inner scope ends the first run completely before the second begins.
TEST(DesktopHabits, TheWindowComesBackWhereItWasAndRecentFilesAreListed) {
  auto& app = morvane::testing::qt_app();
  DesktopDir dir;
  const std::string data = (dir.path / "visits.csv").string();
  std::ofstream(data) << "a,b\n1,2\n3,4\n5,6\n";
  QRect left_at;
  {
    auto s = begin_desktop_startup(app, dir.path.string(), {});
    s->info.version_url = "http://127.0.0.1:1/";
    launch_main_app(*s);
    VarnelGUI& w = *s->main_window;
    EXPECT_EQ(w.menuBar()->actions().front()->text(), QStringLiteral("&File"));
    EXPECT_TRUE(w.welcome_screen()->recent_buttons().empty());
    w.open_path(data);
    // Opening a file starts work that continues after open_path() returns; the window is moved and
    // closed only once that is done.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.generating(); }, 10000));
    w.setGeometry(40, 50, 700, 500);
    // Read back instead of repeating the numbers, since the window may not take exactly the
    // geometry requested.
    left_at = w.geometry();
    w.close();
  }
  auto s = begin_desktop_startup(app, dir.path.string(), {});
  launch_main_app(*s);
  EXPECT_EQ(s->main_window->geometry(), left_at);
  const auto& recent = s->main_window->welcome_screen()->recent_buttons();
  ASSERT_EQ(recent.size(), 1u);
  // The button shows the bare file name although the full path was opened; the accessible name
  // adds the action.
  EXPECT_EQ(recent[0]->text(), QStringLiteral("visits.csv"));
  EXPECT_EQ(recent[0]->accessibleName(), QStringLiteral("Open recent file visits.csv"));
}

// With false the page is the one on opening data; with true the view selects an anchor within
// views.html, whose names differ from the enum's, such as desc and #summary.
TEST(DesktopHabits, F1OpensTheHelpOfTheViewOnScreen) {
  EXPECT_EQ(help_page_for(false, NavOption::desc), QStringLiteral("opening-data.html"));
  EXPECT_EQ(help_page_for(true, NavOption::desc), QStringLiteral("views.html#summary"));
  EXPECT_EQ(help_page_for(true, NavOption::qstat), QStringLiteral("views.html#quick"));
  EXPECT_EQ(help_page_for(true, NavOption::cstat), QStringLiteral("views.html#custom"));
  EXPECT_EQ(help_page_for(true, NavOption::data), QStringLiteral("views.html#data"));
}
