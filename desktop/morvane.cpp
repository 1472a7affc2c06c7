// morvane: the desktop program.
#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "app/platform.h"
#include "desktop/command_line.h"
#include "desktop/desktop_startup.h"

int main(int argc, char** argv) {
  morvane::return_large_blocks_to_the_system();
  if (const auto status = morvane::answer_informational_options(argc, argv)) return *status;
  QApplication app(argc, argv);  // takes Qt's own options out of argv
  QApplication::setApplicationName(QStringLiteral("Morvane"));
  QApplication::setDesktopFileName(QStringLiteral("app.morvane.Morvane"));  // matches its .desktop entry
  const auto arguments = morvane::parse_desktop_arguments(std::vector<std::string>(argv + 1, argv + argc));
  if (!arguments.error.empty()) {
    std::fprintf(stderr, "morvane: %s (see 'morvane --help')\n", arguments.error.c_str());
    return 2;
  }
  return morvane::run_desktop(app, morvane::get_app_dir(), arguments.files);
}
