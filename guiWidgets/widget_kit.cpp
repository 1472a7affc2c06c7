#include "guiWidgets/widget_kit.h"

#include <QPushButton>

#include "app/style.h"

namespace morvane {

QFont font_of(const FontTable& table, const std::string& key) {
  const auto it = table.find(key);
  return it == table.end() ? app_font(key) : to_qfont(it->second);
}

QPushButton* nav_button(const QString& text, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  KelvorStyle::set_style(b, QStringLiteral("nav_not_selected.TButton"));
  return b;
}

}  // namespace morvane
