// Shows the descriptives view of one data file in a plain window, to look at it without the
// main window: morvane_view_demo [FILE] (the sample table by default). With
// MORVANE_DEMO_EXPORT=PATH set, the export buttons write to PATH without asking.

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "analysis/workers.h"
#include "app/gui_settings.h"
#include "desktop/style.h"
#include "data/fileloader.h"
#include "data/loader_error.h"
#include "guiWidgets/descriptive_view.h"

using namespace morvane;

// The screen can only be asked for its size once the QApplication exists, so everything else
// follows it. A table that cannot be loaded ends the program with status 1 before a window is
// made.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const std::string file = argc > 1 ? argv[1] : std::string(MORVANE_SAMPLE_TABLE);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  GUISettings::apply_screen_width(screen.width());
  KelvorStyle style(AppSettings::setting(), &app);

  Table table;
  try {
    table = FileLoader().load(file);
  } catch (const LoaderError& error) {
    std::fprintf(stderr, "%s: %s\n", error.title().c_str(), error.message().c_str());
    return 1;
  }
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Morvane descriptives view"));
  window.resize(screen.width() * 4 / 5, screen.height() * 4 / 5);
  // The window already has its size from resize, though it is not shown yet. Half of what remains
  // goes to a figure because the view stacks two rows of cards: a window 800 pixels high gives
  // (800 - 136 - 60) * 0.5 = 302.
  const double figure_height = (window.height() - 4 * 34 - 60) * 0.5;
  const auto described = describe_variables(table, figure_height);

  // Made without a parent; setCentralWidget below hands it to the window, which then deletes it.
  auto* central = new QWidget;
  KelvorStyle::set_style(central, QStringLiteral("content_frame.TFrame"));
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* nav = new QWidget;
  KelvorStyle::set_style(nav, QStringLiteral("navigation_frame.TFrame"));
  auto* nav_layout = new QVBoxLayout(nav);
  nav_layout->setContentsMargins(2, 2, 2, 2);
  auto* bar = new QProgressBar;
  KelvorStyle::set_style(bar, QString::fromLatin1(PROGRESS_STYLE));
  bar->setAccessibleName(QStringLiteral("Progress"));
  // Hidden until an export starts; the view shows it and hides it again when the export ends.
  bar->hide();
  nav_layout->addWidget(bar);
  layout->addWidget(nav);
  auto* view = new DescriptiveContentFrameWidget(central, described.variables, AppSettings::setting(), bar);
  layout->addWidget(view, 1);
  // An empty value counts as unset, so the view then asks for the path as usual. The path is
  // captured by value because the lambda outlives this block.
  if (const char* target = std::getenv("MORVANE_DEMO_EXPORT"); target && *target) {
    const QString path = QString::fromLocal8Bit(target);
    view->set_save_path_asker([path](QWidget*) { return path; });
  }
  window.setCentralWidget(central);
  window.show();
  return app.exec();
}
