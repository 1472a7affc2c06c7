// The QGuiApplication that fonts and painting need, for programs that have none.

#include <QGuiApplication>
#include <cstdlib>
#include <memory>

#include "plots/render/render.h"

namespace morvane::render {

void ensure_gui_application() {
  if (QCoreApplication::instance()) return;
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // Lives until the program ends; Qt keeps pointers to argc/argv.
  static int argc = 1;
  static char name[] = "morvane";
  static char* argv[] = {name, nullptr};
  static const auto application = std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace morvane::render
