#pragma once
// The files and projects the user opened lately, newest first, kept in the program's settings.

#include <QSettings>
#include <QString>
#include <QStringList>

namespace morvane {

inline constexpr int RECENT_FILES_KEPT = 10;

class RecentFiles {
 public:
  explicit RecentFiles(QSettings& settings) : settings_(settings) {}

  // The kept paths that still name a file, newest first.
  QStringList paths() const;
  // Puts `path` first (once), keeping at most RECENT_FILES_KEPT.
  void add(const QString& path);

 private:
  QSettings& settings_;
};

}  // namespace morvane
