#pragma once
// KelvorStyle: every named widget style of the program as one application style sheet.
// Widgets carry their style name ("nav_selected.TButton", ...) in the dynamic property
// "kelvorStyle"; the sheet selects on it, so switching a style is a property change.

#include <QFont>
#include <QPalette>
#include <QString>
#include <map>
#include <string>

#include "app/gui_settings.h"

class QApplication;
class QWidget;

namespace morvane {

inline constexpr char STYLE_PROPERTY[] = "kelvorStyle";
inline constexpr char PROGRESS_STYLE[] = "text.Horizontal.TProgressbar";

namespace palette {
inline const QString CREAM = QStringLiteral("#F5EBD4");
inline const QString NAVY = QStringLiteral("#002b4c");
inline const QString GREEN = QStringLiteral("#a3d9b1");
inline const QString TEAL = QStringLiteral("#01796f");
inline const QString DARK_TEAL = QStringLiteral("#0a6658");
}  // namespace palette

// The theme's colours for every role and state, whatever the desktop's palette is.
QPalette cream_palette();

// A font of the font table as a toolkit font.
QFont to_qfont(const FontSpec& spec);
QFont app_font(const std::string& key);

class KelvorStyle {
 public:
  // Installs the sheet and the cream palette on the application. Building it again
  // installs the same definitions.
  KelvorStyle(const std::map<std::string, FontSpec>& setting, QApplication* master);

  static QString style_sheet(const std::map<std::string, FontSpec>& setting);

  // Gives a widget a style name and re-polishes it so the new rules apply at once.
  static void set_style(QWidget* widget, const QString& name);
  static QString style_of(const QWidget* widget);

  // The text shown by every progress bar of PROGRESS_STYLE; setting it updates them all.
  static void set_progress_text(const QString& text);
  static QString progress_text();
};

}  // namespace morvane
