// morvane: the desktop program.
#include <QApplication>
#include <string>
#include <vector>

#include "desktop/desktop_startup.h"
#include "app/platform.h"

int main(int argc, char** argv) {
  morvane::return_large_blocks_to_the_system();
  QApplication app(argc, argv);  // takes Qt's own options out of argv
  QApplication::setApplicationName(QStringLiteral("Morvane"));
  std::vector<std::string> args(argv + 1, argv + argc);
  return morvane::run_desktop(app, morvane::get_app_dir(), std::move(args));
}
