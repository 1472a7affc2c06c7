/*
 * Opens web addresses in the desktop's browser and puts up a help dialog of the program's own when
 * that fails. open_help_page builds an address on the local help server and hands open_in_browser
 * a callback that leads to show_help_window. That dialog reads the pages from the docs folder on
 * disk, so it does not need the server. On Linux the callback comes later from the event loop;
 * elsewhere it runs before open_in_browser returns.
 */
#include "guiWidgets/browser_opener.h"

#include <QDesktopServices>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "app/global_settings.h"
#include "app/log.h"
#include "app/platform.h"
#include "app/startup.h"
#include "guiWidgets/window_fit.h"

namespace morvane {
namespace {

constexpr const char* COMPONENT = "browser";

QString docs_dir() {
  return QString::fromStdString(resolve_resource_path(get_app_dir(), global_settings::get_docs_dir()));
}

// xdg-open returns once the browser is started, or runs the browser itself in the foreground:
// the process object lives until it ends, and is never killed with the window (a running
// browser would go with it).
void run_xdg_open(const QUrl& url, std::function<void()> fallback) {
  auto* process = new QProcess;
  // Runs at most once per process: QProcess emits no finished signal for a program that never
  // started, so only one of the two handlers below gets here.
  auto fail_once = [process, fallback = std::move(fallback)](const QString& why) {
    log::warning(COMPONENT, "No browser opened: " + why.toStdString());
    if (fallback) fallback();
    process->deleteLater();
  };
  QObject::connect(process, &QProcess::errorOccurred, process, [process, fail_once](QProcess::ProcessError error) {
    // A crash raises errorOccurred too, but finished follows it with CrashExit. Reacting here as
    // well would run the fallback twice.
    if (error == QProcess::FailedToStart) fail_once(QStringLiteral("xdg-open could not start: ") + process->errorString());
  });
  QObject::connect(process, &QProcess::finished, process,
                   [process, fail_once](int code, QProcess::ExitStatus status) {
                     if (status == QProcess::NormalExit && code == 0) {
                       process->deleteLater();
                       return;
                     }
                     fail_once(QStringLiteral("xdg-open ended with status %1: %2")
                                   .arg(code)
                                   .arg(QString::fromLocal8Bit(process->readAllStandardError()).trimmed()));
                   });
  process->start(QStringLiteral("xdg-open"), {url.toString()});
}

}  // namespace

void open_in_browser(const QUrl& url, std::function<void()> fallback) {
#if defined(Q_OS_LINUX)
  run_xdg_open(url, std::move(fallback));
#else
  if (!QDesktopServices::openUrl(url) && fallback) fallback();
#endif
}

QWidget* show_help_window(QWidget* parent, const QString& page) {
  auto* window = new QDialog(parent);
  // Closing deletes the dialog, so the returned pointer is good only while the window is open.
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle(QStringLiteral("Morvane Help"));
  auto* layout = new QVBoxLayout(window);
  auto* browser = new QTextBrowser(window);
  browser->setAccessibleName(QStringLiteral("Help page"));
  browser->setOpenExternalLinks(true);
  browser->setSearchPaths({docs_dir()});
  // "views.html#quick" gives the file "views.html" here and the fragment "quick" below. The
  // fragment is set apart because fromLocalFile would take '#' as part of the file name.
  const QString file = page.section(QLatin1Char('#'), 0, 0);
  QUrl source = QUrl::fromLocalFile(docs_dir() + QLatin1Char('/') + file);
  if (page.contains(QLatin1Char('#'))) source.setFragment(page.section(QLatin1Char('#'), 1));
  browser->setSource(source);
  layout->addWidget(browser);
  auto* address = new QLabel(QStringLiteral("No web browser could be opened; the same pages are at http://127.0.0.1:%1/")
                                 .arg(global_settings::get_docs_port()),
                             window);
  address->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  address->setAccessibleName(address->text());
  layout->addWidget(address);
  fit_window(window, QSize(900, 700), parent);
  window->show();
  return window;
}

void open_help_page(QWidget* parent, const QString& page) {
  const QUrl url(QStringLiteral("http://127.0.0.1:%1/%2").arg(global_settings::get_docs_port()).arg(page));
  // On Linux the fallback may run after the parent is gone; the guard is null then and no window
  // opens.
  QPointer<QWidget> guard(parent);
  open_in_browser(url, [guard, page] {
    if (guard) show_help_window(guard, page);
  });
}

}  // namespace morvane
