#pragma once
// Small pieces the windows share: engine text to Qt text, a font of the window's font table,
// the theme's plain navigation button and the toolbars' search field.

#include <QFont>
#include <QString>
#include <string>

#include "analysis/statvar.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace morvane {

inline QString q(const std::string& text) { return QString::fromStdString(text); }

// The table's font for `key`, or the application's own when the table lacks it.
QFont font_of(const FontTable& table, const std::string& key);

// A push button of style `nav_not_selected.TButton`.
QPushButton* nav_button(const QString& text, QWidget* parent);

// A toolbar's "Search:" label and its field of 20 characters (accessible name "Search", the
// label its buddy), both in `italic`; the caller places them.
struct SearchField {
  QLabel* label;
  QLineEdit* edit;
};
SearchField labelled_search_field(QWidget* bar, const QFont& italic, const QString& placeholder = {});

}  // namespace morvane
