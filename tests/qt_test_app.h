#pragma once
// One QApplication with the theme for every widget test of a test program.

#include <QApplication>
#include <QDir>
#include <QWidget>
#include <cstdlib>

#include "app/gui_settings.h"
#include "desktop/style.h"

namespace morvane::testing {

inline QApplication& qt_app() {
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
