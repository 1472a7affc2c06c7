// The QGuiApplication that fonts and painting need, for programs that have none.

#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "plots/render/render.h"

namespace morvane::render {

namespace {

// Headless runs often lack a runtime folder; Qt would warn about it on standard error, which
// the command-line tool keeps for its JSON errors. Give it a private one.
void ensure_runtime_dir() {
  if (std::getenv("XDG_RUNTIME_DIR")) return;
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("morvane-runtime-" + std::to_string(getuid()));
  std::error_code error;
  fs::create_directories(dir, error);
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, error);
  if (!error) qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(dir.string()));
}

}  // namespace

void ensure_gui_application() {
  if (QCoreApplication::instance()) return;
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  ensure_runtime_dir();
  // Lives until the program ends; Qt keeps pointers to argc/argv.
  static int argc = 1;
  static char name[] = "morvane";
  static char* argv[] = {name, nullptr};
  static const auto application = std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace morvane::render
