#include "desktop/desktop_startup.h"

#include <QApplication>
#include <QPalette>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include "app/global_settings.h"
#include "app/log.h"
#include "app/user_settings.h"
#include "app/platform.h"
#include "desktop/splash.h"
#include "desktop/style.h"
#include "desktop/update_window.h"
#include "guiWidgets/desktop_habits.h"
#include "guiWidgets/gui.h"

namespace morvane {

namespace {

constexpr char COMPONENT[] = "morvane";

// The update check runs on a worker, so that no answer (slow, huge or none) holds up the
// window; its result comes back to the user-interface thread, where the prompt is shown while
// the start-up's windows still exist.
void start_update_check(DesktopStartup& s) {
  const QPointer<QWidget> root = s.root.get();  // gone only together with `s`
  check_for_update_in_background(
      s.info.version_url, s.update_timeout, s.os_type, [&s, root](std::optional<UpdateOffer> offer) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return;
        QMetaObject::invokeMethod(app, [&s, root, offer = std::move(offer)] {
          if (!root || !offer || offer->version == s.info.version || s.os_type != "windows") return;
          s.update_prompt = show_update_prompt(offer->download_url, offer->sha256, s.main_window);
        }, Qt::QueuedConnection);
      });
}

}  // namespace

DesktopStartup::DesktopStartup() = default;

DesktopStartup::~DesktopStartup() {
  docs_server.reset();  // stops serving before the windows go
  delete update_prompt.data();
  delete main_window.data();
  delete splash.data();
}

std::optional<std::string> project_argument(const std::vector<std::string>& args) {
  if (args.empty()) return std::nullopt;
  const std::string& path = args.front();
  log::info(COMPONENT, "Project path: " + path);
  const std::string ext = PROJECT_EXTENSION;
  if (path.size() < ext.size() || path.compare(path.size() - ext.size(), ext.size(), ext) != 0)
    return std::nullopt;
  return path;
}

std::unique_ptr<DesktopStartup> begin_desktop_startup(QApplication& app, const std::string& app_dir,
                                                      std::vector<std::string> args) {
  auto s = std::make_unique<DesktopStartup>();
  s->args = std::move(args);
  s->os_type = get_os_type();
  s->info = start_up(app_dir);

  s->root = std::make_unique<QWidget>();
  log::info(COMPONENT, "Style Load");
  QPalette pal = s->root->palette();
  pal.setColor(QPalette::Window, QColor(palette::CREAM));
  s->root->setPalette(pal);
  KelvorStyle style(AppSettings::setting(), &app);
  s->root->hide();

  s->desktop_settings = std::make_unique<QSettings>(
      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/morvane/desktop.ini"),
      QSettings::IniFormat);
  s->splash = new SplashScreen(s->root.get());
  log::info(COMPONENT, "Init Splash window");
  return s;
}

void launch_main_app(DesktopStartup& s) {
  log::info(COMPONENT, "Start GUI APP");
  project_argument(s.args);  // logs the path
  // A data file named on the command line opens as "Open" would open it.
  std::optional<std::string> path;
  if (!s.args.empty()) path = s.args.front();
  s.main_window = new VarnelGUI(s.root.get(), s.info.version, path);
  adopt_desktop_habits(*s.main_window, *s.desktop_settings);

  // Work left by a crash or a killed process is offered once the window shows.
  QTimer::singleShot(0, s.main_window, [window = s.main_window] {
    if (window) window->offer_recovery();
  });

  log::info(COMPONENT, "Close Splash");
  if (s.splash) {
    s.splash->close_splash();
  } else {
    log::info(COMPONENT, "Splash already closed");
  }

  if (current_user_settings().check_for_updates) {
    start_update_check(s);
  } else {
    log::info(COMPONENT, "The update check is off (Settings turns it on)");
  }

  try {
    s.docs_server = start_docs_server(global_settings::get_docs_port(), global_settings::get_docs_dir(),
                                      s.info.app_dir);
  } catch (const std::exception& e) {
    log::error(COMPONENT, e.what());
  }
}

int run_desktop(QApplication& app, const std::string& app_dir, std::vector<std::string> args) {
  std::unique_ptr<DesktopStartup> startup;
  try {
    startup = begin_desktop_startup(app, app_dir, std::move(args));
  } catch (const std::exception& e) {
    log::error(COMPONENT, e.what());
    fprintf(stderr, "morvane: %s\n", e.what());
    return 1;
  }
  // The process ends with the main window, whatever other windows are still open.
  app.setQuitOnLastWindowClosed(false);
  QTimer::singleShot(SPLASH_MILLISECONDS, &app, [&app, s = startup.get()] {
    launch_main_app(*s);
    QObject::connect(s->main_window, &VarnelGUI::closed, &app, &QApplication::quit);
  });
  const int status = app.exec();
  startup.reset();
  return status;
}

}  // namespace morvane
