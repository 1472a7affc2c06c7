/*
 * Keeps one string list in the settings: add() stores a path made absolute without looking at the
 * disk, while paths() leaves out missing files but keeps them stored.
 */
#include "guiWidgets/recent_files.h"

#include <QFileInfo>

namespace morvane {
namespace {

constexpr const char* KEY = "recent_files";

}  // namespace

QStringList RecentFiles::paths() const {
  QStringList out;
  for (const QString& path : settings_.value(QString::fromLatin1(KEY)).toStringList())
    if (QFileInfo(path).isFile()) out << path;
  return out;
}

void RecentFiles::add(const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  QStringList list = settings_.value(QString::fromLatin1(KEY)).toStringList();
  // Removing first moves a repeated path to the front.
  list.removeAll(absolute);
  list.prepend(absolute);
  while (list.size() > RECENT_FILES_KEPT) list.removeLast();
  settings_.setValue(QString::fromLatin1(KEY), list);
}

}  // namespace morvane
