/*
 * Sets up window geometry, an F1 shortcut, a File menu and a recent-files list on one main window
 * in a single pass. Nothing is kept in globals: the event filter and the lambdas hold references
 * to the window and the settings and run later, on events and signals. Recent paths are stored
 * when the session announces replaced work, then read back from the settings by the menu and the
 * welcome screen.
 */
#include "guiWidgets/desktop_habits.h"

#include <QEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QShortcut>

#include "guiWidgets/browser_opener.h"
#include "guiWidgets/gui.h"
#include "guiWidgets/recent_files.h"
#include "guiWidgets/results_report_export.h"
#include "guiWidgets/welcome_screen.h"
#include "session/session.h"

namespace morvane {
namespace {

constexpr const char* GEOMETRY_KEY = "main_window/geometry";

// Keeps the window's size and position when it closes.
class GeometryKeeper : public QObject {
 public:
  GeometryKeeper(QWidget& window, QSettings& settings) : QObject(&window), window_(window), settings_(settings) {
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The filter runs before the window's own close handling, so the geometry is read while the
    // window still has it.
    if (watched == &window_ && event->type() == QEvent::Close)
      settings_.setValue(QString::fromLatin1(GEOMETRY_KEY), window_.saveGeometry());
    // False passes the event on; true would keep the window's own closeEvent from running.
    return false;
  }

 private:
  QWidget& window_;
  QSettings& settings_;
};

void remember_geometry(VarnelGUI& window, QSettings& settings) {
  // restoreGeometry brings a window back onto a screen that is there now.
  const QByteArray saved = settings.value(QString::fromLatin1(GEOMETRY_KEY)).toByteArray();
  // With nothing stored yet the array is empty, and the window keeps the size it already has.
  if (!saved.isEmpty()) window.restoreGeometry(saved);
  new GeometryKeeper(window, settings);
}

void add_view_help(VarnelGUI& window) {
  auto* key = new QShortcut(QKeySequence::HelpContents, &window);
  // The view is looked up at each key press, so the page follows the view shown then, not the one
  // at setup.
  QObject::connect(key, &QShortcut::activated, &window, [&window] {
    open_help_page(&window, help_page_for(window.navigation_is_on(), window.navbar()));
  });
}

void fill_recent_menu(QMenu* menu, VarnelGUI& window, QSettings& settings) {
  menu->clear();
  const QStringList paths = RecentFiles(settings).paths();
  for (const QString& path : paths) {
    // The path is captured by value because the local list is gone by the time the item is
    // clicked.
    QAction* open = menu->addAction(QFileInfo(path).fileName(), &window, [&window, path] {
      window.open_path(path.toStdString());
    });
    open->setToolTip(path);
  }
  if (paths.isEmpty()) menu->addAction(QStringLiteral("No recent files"))->setEnabled(false);
}

void add_file_menu(VarnelGUI& window, QSettings& settings) {
  auto* file = new QMenu(QStringLiteral("&File"), &window);
  file->setAccessibleName(QStringLiteral("File"));
  // The window's own Ctrl+O opens the dialog; the menu shows the key beside its item.
  QAction* open = file->addAction(QStringLiteral("Open…"), &window, [&window] { window.select_file(); });
  open->setShortcut(QKeySequence::Open);
  // Limits the action's key to the menu itself. With the default window-wide context, Qt would
  // find two matches for the key and treat it as ambiguous.
  open->setShortcutContext(Qt::WidgetShortcut);
  QMenu* recent = file->addMenu(QStringLiteral("Open &Recent"));
  recent->setAccessibleName(QStringLiteral("Open Recent"));
  // Refilling on every opening picks up files added since the last one.
  QObject::connect(recent, &QMenu::aboutToShow, recent,
                   [recent, &window, &settings] { fill_recent_menu(recent, window, settings); });
  file->addSeparator();
  new ResultsReportExport(window, *file);
  QMenuBar* bar = window.menuBar();
  // Goes in front of the Edit menu; without one, the null action makes insertMenu append at the
  // end.
  bar->insertMenu(window.edit_menu() ? window.edit_menu()->menuAction() : nullptr, file);
}

void keep_recent_files(VarnelGUI& window, QSettings& settings) {
  auto show_on_welcome = [&window, &settings] {
    if (window.welcome_screen()) window.welcome_screen()->set_recent_files(RecentFiles(settings).paths());
  };
  show_on_welcome();
  if (window.welcome_screen())
    QObject::connect(window.welcome_screen(), &WelcomeScreen::openRecent, &window,
                     [&window](const QString& path) { window.open_path(path.toStdString()); });
  QObject::connect(&window.session(), &Session::workReplaced, &window, [&window, &settings, show_on_welcome] {
    const QString path = QString::fromStdString(window.session().source_path());
    // Work without a source path, or whose path is not an existing file, stays out of the list.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return;
    RecentFiles(settings).add(path);
    show_on_welcome();
  });
}

}  // namespace

QString help_page_for(bool navigating, NavOption view) {
  // This test comes before the view, so qstat without navigation still gives opening-data.html.
  if (!navigating) return QStringLiteral("opening-data.html");
  switch (view) {
    case NavOption::desc: return QStringLiteral("views.html#summary");
    case NavOption::qstat: return QStringLiteral("views.html#quick");
    case NavOption::cstat: return QStringLiteral("views.html#custom");
    case NavOption::data: return QStringLiteral("views.html#data");
  }
  return QStringLiteral("index.html");
}

// Call it once per window: a second call would add another File menu and a competing help
// shortcut.
void adopt_desktop_habits(VarnelGUI& window, QSettings& settings) {
  remember_geometry(window, settings);
  add_view_help(window);
  add_file_menu(window, settings);
  keep_recent_files(window, settings);
}

}  // namespace morvane
