#pragma once
// The desktop program's start-up: the core start-up, the theme, the splash and, three
// seconds later, the main window, the update check and the help server.

#include <QPointer>
#include <QSettings>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/docs_server.h"
#include "app/startup.h"
#include "desktop/update_check.h"

class QApplication;
class QWidget;

namespace morvane {

class SplashScreen;
class VarnelGUI;

inline constexpr char PROJECT_EXTENSION[] = ".tavrel";
inline constexpr int SPLASH_MILLISECONDS = 3000;

// The first argument as the project path if it ends in ".tavrel" (case-sensitive).
std::optional<std::string> project_argument(const std::vector<std::string>& args);

struct DesktopStartup {
  StartupInfo info;
  std::vector<std::string> args;  // the command-line arguments after the program name
  std::unique_ptr<QWidget> root;
  QPointer<SplashScreen> splash;
  QPointer<VarnelGUI> main_window;
  QPointer<QWidget> update_prompt;
  std::unique_ptr<DocsServer> docs_server;
  // What the desktop remembers between runs (window geometry, recent files): the user's
  // configuration folder's "desktop.ini". Outlives the main window.
  std::unique_ptr<QSettings> desktop_settings;
  std::chrono::milliseconds update_timeout = UPDATE_TIMEOUT;
  std::string os_type;  // the platform word deciding the update prompt

  DesktopStartup();
  ~DesktopStartup();
};

// Steps up to the splash: log, "display_fig", configuration, registry, root window, theme,
// splash. Throws when the splash image cannot be read.
std::unique_ptr<DesktopStartup> begin_desktop_startup(QApplication& app, const std::string& app_dir,
                                                      std::vector<std::string> args);

// The second half: main window, splash closed, update check, help server.
void launch_main_app(DesktopStartup& startup);

// The whole program: returns the exit status.
int run_desktop(QApplication& app, const std::string& app_dir, std::vector<std::string> args);

}  // namespace morvane
