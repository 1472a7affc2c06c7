/*
 * Small helpers that pick a font and build themed widgets; `bar` or `parent` owns the widgets they
 * create.
 */
#include "guiWidgets/widget_kit.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "desktop/style.h"

namespace morvane {

QFont font_of(const FontTable& table, const std::string& key) {
  const auto it = table.find(key);
  // A missing key is passed on to app_font() rather than failing.
  return it == table.end() ? app_font(key) : to_qfont(it->second);
}

QPushButton* nav_button(const QString& text, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  KelvorStyle::set_style(b, QStringLiteral("nav_not_selected.TButton"));
  return b;
}

SearchField labelled_search_field(QWidget* bar, const QFont& italic, const QString& placeholder) {
  auto* label = new QLabel(QStringLiteral("Search:"), bar);
  label->setFont(italic);
  KelvorStyle::set_style(label, QStringLiteral("simple.TLabel"));
  auto* edit = new QLineEdit(bar);
  edit->setFont(italic);
  edit->setAccessibleName(QStringLiteral("Search"));
  edit->setPlaceholderText(placeholder);
  // Sized from the given font, so a larger one widens the field: at 7 pixels a character, 152
  // pixels.
  edit->setFixedWidth(QFontMetrics(italic).averageCharWidth() * 20 + 12);
  label->setBuddy(edit);
  return {label, edit};
}

}  // namespace morvane
