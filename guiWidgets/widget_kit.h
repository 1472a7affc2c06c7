#pragma once
// Small pieces the windows share: engine text to Qt text, a font of the window's font table,
// and the theme's plain navigation button.

#include <QFont>
#include <QString>
#include <string>

#include "analysis/statvar.h"

class QPushButton;
class QWidget;

namespace morvane {

inline QString q(const std::string& text) { return QString::fromStdString(text); }

// The table's font for `key`, or the application's own when the table lacks it.
QFont font_of(const FontTable& table, const std::string& key);

// A push button of style `nav_not_selected.TButton`.
QPushButton* nav_button(const QString& text, QWidget* parent);

}  // namespace morvane
