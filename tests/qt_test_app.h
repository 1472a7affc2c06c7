#pragma once
// One QApplication with the theme for every widget test of a test program.

#include <QApplication>
#include <QDir>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/gui_settings.h"
#include "desktop/style.h"

namespace morvane::testing {

// Each test program keeps the program's own files (settings, log, recovery file, temporary
// figures, explore pages) in a folder of its own, never in the user's.
inline std::filesystem::path state_folder() {
  return std::filesystem::temp_directory_path() / ("morvane-test-state-" + std::to_string(::getpid()));
}

inline void isolate_state_folder() {
  static const bool done = [] {
    ::setenv("XDG_STATE_HOME", state_folder().c_str(), 1);
    ::setenv("XDG_CACHE_HOME", state_folder().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", state_folder().c_str(), 1);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(state_folder(), ec);
    });
    return true;
  }();
  (void)done;
}

inline QApplication& qt_app() {
  isolate_state_folder();
  static int argc = 1;
  static char name[] = "morvane-tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    auto* a = new QApplication(argc, argv);  // lives until the process ends
    KelvorStyle style(AppSettings::setting(), a);
    return a;
  }();
  return *app;
}

// With MORVANE_SHOT_DIR set, writes what the window shows to {dir}/{name}.png, so the
// look can be checked by eye.
inline void maybe_shoot(QWidget* window, const QString& name) {
  const char* dir = std::getenv("MORVANE_SHOT_DIR");
  if (!dir || !*dir) return;
  QDir().mkpath(QString::fromLocal8Bit(dir));
  window->grab().save(QString::fromLocal8Bit(dir) + "/" + name + ".png");
}

}  // namespace morvane::testing
