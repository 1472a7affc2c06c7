/*
 * Turns tables, texts and figures into clipboard contents and attaches the copy actions to
 * widgets. The *_mime functions build the data, and the make_*_copyable functions connect actions
 * that read the widget or figure only when triggered, so a copy shows the state at that moment.
 * Tables and figures use Qt's automatic menu of the widget's actions; labels and text boxes build
 * their menu on request, to put selection entries before "Copy all text".
 */
#include "guiWidgets/copy_actions.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSvgGenerator>
#include <QTreeWidget>

#include "export/html_blocks.h"
#include "plots/render/render.h"

namespace morvane {

namespace {

// The clipboard takes ownership of the data, hence release().
void put_on_clipboard(std::unique_ptr<QMimeData> data) { QGuiApplication::clipboard()->setMimeData(data.release()); }

// An action of the widget's own context menu, with Ctrl+C while the widget has the focus.
QAction* add_copy_action(QWidget* widget, const QString& text) {
  auto* action = new QAction(text, widget);
  action->setShortcut(QKeySequence::Copy);
  // Limited to the focused widget, so several copyable widgets in one window do not compete for
  // Ctrl+C.
  action->setShortcutContext(Qt::WidgetShortcut);
  widget->addAction(action);
  widget->setContextMenuPolicy(Qt::ActionsContextMenu);
  return action;
}

QByteArray svg_bytes(const Figure& figure, QSizeF size) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator generator;
  generator.setOutputDevice(&buffer);
  generator.setSize(size.toSize());
  generator.setViewBox(QRectF(QPointF(0, 0), size));
  generator.setResolution(96);
  generator.setTitle(QStringLiteral("Figure"));
  QPainter painter(&generator);
  render::paint(figure, painter, size);
  // The SVG is completed when painting ends, so end() must come before the buffer is read.
  painter.end();
  return buffer.data();
}

// "Copy all text" among the box's actions, copying its whole text.
void add_copy_text_action(QWidget* box, std::function<QString()> whole_text) {
  // Has no shortcut on purpose: Ctrl+C stays with the selection.
  auto* action = new QAction(QStringLiteral("Copy all text"), box);
  QObject::connect(action, &QAction::triggered, box,
                   [whole_text = std::move(whole_text)] { QGuiApplication::clipboard()->setText(whole_text()); });
  box->addAction(action);
}

// Shows `menu` (the box's own entries) followed by the box's actions.
void show_text_menu(QWidget* box, std::unique_ptr<QMenu> menu, const QPoint& at) {
  if (!menu->isEmpty()) menu->addSeparator();
  // The box owns these actions; they outlive the menu, which is deleted when this function
  // returns.
  menu->addActions(box->actions());
  menu->exec(box->mapToGlobal(at));
}

}  // namespace

std::unique_ptr<QMimeData> html_mime(const std::string& html, const std::string& text) {
  auto data = std::make_unique<QMimeData>();
  data->setHtml(QString::fromStdString(html));
  data->setText(QString::fromStdString(text));
  return data;
}

std::unique_ptr<QMimeData> table_mime(const ShownTable& table) {
  return html_mime(html::table(table), tab_separated(table));
}

std::unique_ptr<QMimeData> figure_mime(const Figure& figure, QSize size) {
  // The size is written into a copy, so the caller's figure keeps its own layout.
  Figure sized = figure;
  sized["layout"]["width"] = size.width();
  sized["layout"]["height"] = size.height();
  auto data = std::make_unique<QMimeData>();
  // The scale of 2 makes a 400 x 300 figure an 800 x 600 image, while the SVG below keeps 400 x
  // 300.
  const QImage image = render::render_image(sized, 2.0);
  data->setImageData(image);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  data->setData(QStringLiteral("image/png"), png);
  data->setData(QStringLiteral("image/svg+xml"), svg_bytes(sized, QSizeF(size)));
  return data;
}

ShownTable shown_contents(const QTreeWidget* tree) {
  ShownTable table;
  const int columns = tree->columnCount();
  for (int c = 0; c < columns; ++c) table.headers.push_back(tree->headerItem()->text(c).toStdString());
  // Reads top-level rows only; child items are not copied.
  for (int r = 0; r < tree->topLevelItemCount(); ++r) {
    std::vector<std::string>& row = table.rows.emplace_back();
    for (int c = 0; c < columns; ++c) row.push_back(tree->topLevelItem(r)->text(c).toStdString());
  }
  return table;
}

void make_table_copyable(QTreeWidget* tree) {
  QAction* copy = add_copy_action(tree, QStringLiteral("Copy table"));
  QObject::connect(copy, &QAction::triggered, tree, [tree] { put_on_clipboard(table_mime(shown_contents(tree))); });
}

void make_text_copyable(QLabel* label) {
  add_copy_text_action(label, [label] { return label->text(); });
  label->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(label, &QWidget::customContextMenuRequested, label, [label](const QPoint& at) {
    auto menu = std::make_unique<QMenu>(label);
    if (label->hasSelectedText()) {
      // Taken as the menu opens, so the entry copies this text even if the selection changes
      // before the click.
      const QString selected = label->selectedText();
      QObject::connect(menu->addAction(QStringLiteral("Copy selection")), &QAction::triggered, label,
                       [selected] { QGuiApplication::clipboard()->setText(selected); });
    }
    show_text_menu(label, std::move(menu), at);
  });
}

void make_text_copyable(QPlainTextEdit* box) {
  add_copy_text_action(box, [box] { return box->toPlainText(); });
  box->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(box, &QWidget::customContextMenuRequested, box, [box](const QPoint& at) {
    // createStandardContextMenu hands the menu to the caller, so the unique_ptr deletes it after
    // use.
    show_text_menu(box, std::unique_ptr<QMenu>(box->createStandardContextMenu()), at);
  });
}

void make_figure_copyable(QWidget* widget, std::function<const Figure*()> figure) {
  QAction* copy = add_copy_action(widget, QStringLiteral("Copy figure"));
  QObject::connect(copy, &QAction::triggered, widget, [widget, figure = std::move(figure)] {
    // The figure is asked for at each copy; a null answer leaves the clipboard as it was.
    if (const Figure* shown = figure()) put_on_clipboard(figure_mime(*shown, widget->size()));
  });
}

}  // namespace morvane
