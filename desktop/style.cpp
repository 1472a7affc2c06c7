#include "desktop/style.h"

#include <QApplication>
#include <QPalette>
#include <QRegularExpression>
#include <QProgressBar>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>
#include <algorithm>

namespace morvane {

QFont to_qfont(const FontSpec& spec) {
  QFont font(QString::fromStdString(spec.family));
  font.setPointSize(spec.size);
  for (const auto& s : spec.styles) {
    if (s == "bold") font.setBold(true);
    if (s == "italic") font.setItalic(true);
    if (s == "underline") font.setUnderline(true);
  }
  return font;
}

QFont app_font(const std::string& key) { return to_qfont(AppSettings::setting().at(key)); }

namespace {

QString font_css(const std::map<std::string, FontSpec>& setting, const std::string& key) {
  const auto& spec = setting.at(key);
  auto has = [&](const char* s) {
    return std::find(spec.styles.begin(), spec.styles.end(), s) != spec.styles.end();
  };
  return QStringLiteral("font-family: \"%1\"; font-size: %2pt; font-weight: %3; font-style: %4;"
                        " text-decoration: %5;")
      .arg(QString::fromStdString(spec.family))
      .arg(spec.size)
      .arg(has("bold") ? "bold" : "normal")
      .arg(has("italic") ? "italic" : "normal")
      .arg(has("underline") ? "underline" : "none");
}

QString sel(const char* widget_class, const char* style) {
  return QStringLiteral("%1[kelvorStyle=\"%2\"]").arg(widget_class, style);
}

QString& progress_text_storage() {
  static QString text;
  return text;
}

void show_progress_text(QProgressBar* bar) {
  // QProgressBar expands %p, %v and %m in its format; a literal text must not be expanded,
  // so those pairs (and only those) are split by an invisible zero-width space.
  QString format = progress_text_storage();
  static const QRegularExpression placeholder(QStringLiteral("%([pvm])"));
  format.replace(placeholder, QStringLiteral("%\u200B\\1"));
  bar->setFormat(format);
  bar->setTextVisible(true);
  bar->setAlignment(Qt::AlignCenter);
}

}  // namespace

QString KelvorStyle::style_sheet(const std::map<std::string, FontSpec>& s) {
  using namespace palette;
  const QString bold = font_css(s, "text_font_bold");
  const QString text = font_css(s, "text_font");
  const QString italic = font_css(s, "text_font_italic");
  const QString title = font_css(s, "title_font");
  const QString intro = font_css(s, "intro_font");
  const QString intro_bold = font_css(s, "intro_font_bold");

  QStringList rules;
  auto rule = [&](const QString& selector, const QString& body) {
    rules << selector + QStringLiteral(" { ") + body + QStringLiteral(" }");
  };
  const QString button_box = QStringLiteral("border: 1px solid %1; padding: 4px 10px;").arg(NAVY);

  // Plain windows, frames and text areas are cream.
  rule("QMainWindow, QDialog", "background-color: " + CREAM + ";");
  rule("QLabel", "background-color: " + CREAM + ";");

  rule(sel("QPushButton", "bold.TButton"), bold + button_box);
  rule(sel("QPushButton", "normal.TButton"), text + button_box);
  rule(sel("QPushButton", "nav_selected.TButton"),
       bold + button_box + "background-color: " + NAVY + "; color: " + CREAM + ";");
  // Hover only while enabled: a disabled navigation button keeps its normal colours.
  rule(sel("QPushButton", "nav_not_selected.TButton") + ", " +
           sel("QPushButton", "nav_not_selected.TButton") + ":disabled",
       text + button_box + "background-color: " + GREEN + "; color: #000000;");
  rule(sel("QPushButton", "nav_not_selected.TButton") + ":hover:enabled, " +
           sel("QPushButton", "nav_not_selected.TButton") + ":focus:enabled",
       "background-color: " + NAVY + "; color: " + CREAM + ";");
  const QString intro_box = QStringLiteral("border: 2px outset %1; padding: 14px 35px;").arg(NAVY);
  rule(sel("QPushButton", "intro_selected.TButton"),
       intro_bold + intro_box + "background-color: " + NAVY + "; color: " + CREAM + ";");
  rule(sel("QPushButton", "intro_not_selected.TButton") + ", " +
           sel("QPushButton", "intro_not_selected.TButton") + ":disabled",
       intro + intro_box + "background-color: " + GREEN + "; color: " + NAVY + ";");
  rule(sel("QPushButton", "intro_not_selected.TButton") + ":hover:enabled, " +
           sel("QPushButton", "intro_not_selected.TButton") + ":focus:enabled",
       "background-color: " + NAVY + "; color: " + CREAM + ";");

  rule(sel("QGroupBox", "italic.TLabelframe"), italic);
  rule(sel("QLabel", "DescriptiveLabelStat.TLabel"),
       bold + "background-color: " + CREAM + "; border: 1px solid #000000; color: #000000;");
  rule(sel("QLabel", "green.TLabel"), title + "background-color: " + GREEN + ";");
  rule(sel("QLabel", "simple.TLabel"), "background-color: " + CREAM + ";");
  rule(sel("QLabel", "DescriptiveLabelValue.TLabel"),
       text + "background-color: " + CREAM + "; border: 1px solid #000000; color: #000000;");

  rule(sel("QTreeView", "Desc.Treeview"),
       text + "color: #000000; background-color: " + CREAM + "; border: none; outline: none;"
              " selection-background-color: " + NAVY + "; selection-color: " + CREAM + ";");
  rule(sel("QTreeView", "Desc.Treeview") + " QHeaderView::section, " +
           sel("QTableView", "Desc.Treeview") + " QHeaderView::section",
       italic + "background-color: " + NAVY + "; color: " + CREAM + "; border: none; padding: 3px;");
  rule(sel("QTableView", "Desc.Treeview"),
       text + "color: #000000; background-color: " + CREAM + "; border: none; gridline-color: " +
           CREAM + ";");

  for (const char* frame : {"load_file_frame.TFrame", "content_frame.TFrame", "search_frame.TFrame"})
    rule(sel("QWidget", frame), "background-color: " + CREAM + ";");
  for (const char* frame : {"navigation_frame.TFrame", "figure_frame.TFrame", "descriptive_frame.TFrame"})
    rule(sel("QWidget", frame), "background-color: " + CREAM + "; border: 1px solid " + CREAM + ";");
  rule(sel("QWidget", "blue_frame.TFrame"),
       "background-color: " + GREEN + "; border: 1px solid " + GREEN + ";");

  rule(sel("QProgressBar", PROGRESS_STYLE),
       italic + "background-color: " + NAVY + "; color: " + CREAM + "; border: none;"
                " text-align: center;");
  rule(sel("QProgressBar", PROGRESS_STYLE) + "::chunk", "background-color: " + TEAL + ";");

  rule(sel("QTreeView", "BoldHeader.Treeview") + " QHeaderView::section", bold);
  rule(sel("QTreeView", "BoldHeader.Treeview"), text);
  rule(sel("QTreeView", "NormalHeader.Treeview") + " QHeaderView::section", text);
  rule(sel("QTreeView", "NormalHeader.Treeview"), text);

  rule(sel("QGroupBox", "PlotEditor.TLabelframe"),
       italic + "background-color: " + CREAM + "; border: 1px solid " + GREEN +
           "; margin-top: 1.2em; padding-top: 4px;");
  rule(sel("QGroupBox", "PlotEditor.TLabelframe") + "::title",
       "subcontrol-origin: margin; left: 8px; background-color: " + CREAM + ";");
  rule(sel("QCheckBox", "PlotEditor.TCheckbutton"), text + "background-color: " + CREAM + ";");
  rule("QCheckBox", text + "background-color: " + CREAM + ";");
  rule("QCheckBox:hover:enabled", "background-color: " + NAVY + "; color: " + CREAM + ";");

  // Every scrollbar uses the theme's colours, horizontal ones included.
  rule("QScrollBar", "background-color: " + GREEN + "; border: 1px solid " + GREEN + "; margin: 0;");
  rule("QScrollBar:vertical", "width: 14px;");
  rule("QScrollBar:horizontal", "height: 14px;");
  rule("QScrollBar::handle", "background-color: " + NAVY + "; border-radius: 3px;");
  rule("QScrollBar::handle:vertical", "min-height: 24px;");
  rule("QScrollBar::handle:horizontal", "min-width: 24px;");
  rule("QScrollBar::handle:hover", "background-color: " + DARK_TEAL + ";");
  rule("QScrollBar::handle:pressed", "background-color: " + TEAL + ";");
  rule("QScrollBar::add-line, QScrollBar::sub-line",
       "background-color: " + GREEN + "; border: none; width: 0px; height: 0px;");
  rule("QScrollBar::add-page, QScrollBar::sub-page", "background: none;");

  rule("QComboBox", "color: #000000; background-color: white; border: 1px solid " + NAVY +
                        "; padding: 2px 6px;");
  rule("QComboBox:!editable", "background-color: " + CREAM + ";");
  rule("QComboBox:disabled", "background-color: " + GREEN + "; color: #000000;");
  rule("QComboBox QAbstractItemView",
       "background-color: " + NAVY + "; color: " + GREEN + "; border: 1px solid " + GREEN +
           "; selection-background-color: " + TEAL + "; selection-color: " + CREAM + ";");
  rule("QRadioButton", italic + "background-color: " + CREAM + ";");
  return rules.join(QLatin1Char('\n'));
}

// Every role set, so that nothing of a dark desktop palette (light texts meant for dark
// backgrounds) shows on the cream theme: hint, placeholder and disabled texts stay readable.
QPalette cream_palette() {
  const QColor cream(palette::CREAM), navy(palette::NAVY), grey(QStringLiteral("#5c5c5c"));
  QPalette pal(QColor(palette::GREEN), cream);
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const bool disabled = group == QPalette::Disabled;
    const QColor text = disabled ? grey : QColor(Qt::black);
    pal.setColor(group, QPalette::Window, cream);
    pal.setColor(group, QPalette::Base, cream);
    pal.setColor(group, QPalette::AlternateBase, QColor(Qt::white));
    pal.setColor(group, QPalette::WindowText, text);
    pal.setColor(group, QPalette::Text, text);
    pal.setColor(group, QPalette::ButtonText, text);
    pal.setColor(group, QPalette::BrightText, QColor(Qt::white));
    pal.setColor(group, QPalette::PlaceholderText, grey);
    pal.setColor(group, QPalette::ToolTipBase, QColor(Qt::white));
    pal.setColor(group, QPalette::ToolTipText, QColor(Qt::black));
    pal.setColor(group, QPalette::Link, QColor(palette::DARK_TEAL));
    pal.setColor(group, QPalette::LinkVisited, navy);
    pal.setColor(group, QPalette::Highlight, disabled ? grey : navy);
    pal.setColor(group, QPalette::HighlightedText, cream);
  }
  return pal;
}

KelvorStyle::KelvorStyle(const std::map<std::string, FontSpec>& setting, QApplication* master) {
  // Fusion plays the part of the base theme: plain shapes that the sheet recolours.
  if (auto* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) master->setStyle(fusion);
  master->setPalette(cream_palette());
  master->setStyleSheet(style_sheet(setting));
}

void KelvorStyle::set_style(QWidget* widget, const QString& name) {
  widget->setProperty(STYLE_PROPERTY, name);
  if (name.endsWith(QLatin1String(".TFrame"))) widget->setAttribute(Qt::WA_StyledBackground, true);
  if (auto* bar = qobject_cast<QProgressBar*>(widget); bar && name == QLatin1String(PROGRESS_STYLE))
    show_progress_text(bar);
  widget->style()->unpolish(widget);
  widget->style()->polish(widget);
  widget->update();
}

QString KelvorStyle::style_of(const QWidget* widget) {
  return widget->property(STYLE_PROPERTY).toString();
}

void KelvorStyle::set_progress_text(const QString& text) {
  progress_text_storage() = text;
  for (QWidget* w : QApplication::allWidgets()) {
    auto* bar = qobject_cast<QProgressBar*>(w);
    if (bar && style_of(bar) == QLatin1String(PROGRESS_STYLE)) show_progress_text(bar);
  }
}

QString KelvorStyle::progress_text() { return progress_text_storage(); }

}  // namespace morvane
