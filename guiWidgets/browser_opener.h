#pragma once
// Opening pages in the user's web browser, with a way out when there is none: a machine without
// a browser set up must still show help, never fail in silence.

#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

namespace morvane {

// Opens `url` in the user's browser. On Linux "xdg-open" runs and is watched: when it cannot
// start or ends with a failure ("no method available"), `fallback` runs on the user-interface
// thread. Elsewhere the platform's opener decides at once. The browser is never waited for.
void open_in_browser(const QUrl& url, std::function<void()> fallback);

// The help page `page` of the program's help pages ("views.html#quick"): in the browser through
// the help server, or, when no browser opens, in a help window of the program's own.
void open_help_page(QWidget* parent, const QString& page = QStringLiteral("index.html"));

// The help window on the local help pages, showing `page`; links between pages work in it.
QWidget* show_help_window(QWidget* parent, const QString& page);

}  // namespace morvane
