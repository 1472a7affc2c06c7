/*
 * Arranges items in lines that wrap at the available width. One routine, arrange, does both
 * measuring and placing, so the height promised by heightForWidth matches what setGeometry later
 * uses. Empty items, such as hidden widgets, take no room.
 */
#include "guiWidgets/flow_layout.h"

#include <QWidget>
#include <algorithm>

namespace morvane {

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent) {
  setSpacing(spacing);
  setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

// The layout owns the item from here on, until takeAt hands it out or the destructor deletes it.
void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* FlowLayout::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
  // Null past the end is what stops the destructor's loop, and Qt's own walks over a layout.
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize FlowLayout::minimumSize() const {
  // As narrow as the widest item: everything else can move to a line of its own.
  QSize size;
  for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

// The preferred size puts everything on one line.
QSize FlowLayout::sizeHint() const {
  int width = 0, height = 0;
  for (const QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    width += item->sizeHint().width() + spacing();
    height = std::max(height, item->sizeHint().height());
  }
  const QMargins m = contentsMargins();
  return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  int y = area.y();
  QList<std::pair<QLayoutItem*, QSize>> line;
  int line_width = 0, line_height = 0;
  // Items of a line share its middle, so a label sits level with the buttons beside it.
  auto finish_line = [&] {
    int x = area.x();
    for (const auto& [item, size] : line) {
      if (apply) item->setGeometry(QRect(QPoint(x, y + (line_height - size.height()) / 2), size));
      x += size.width() + spacing();
    }
    if (!line.isEmpty()) y += line_height + spacing();
    line.clear();
    line_width = line_height = 0;
  };
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    // An item wider than the area is cut to it, and to no less than 1.
    QSize hint = item->sizeHint().boundedTo(QSize(std::max(1, area.width()), QWIDGETSIZE_MAX));
    // A wrapping label narrower than its text takes the lines it needs.
    if (item->hasHeightForWidth()) hint.setHeight(std::max(hint.height(), item->heightForWidth(hint.width())));
    // line_width already holds a spacing after each item: with spacing 4, two items of 50 need 54
    // + 50 = 104. The first item of a line is taken without this test.
    if (!line.isEmpty() && line_width + hint.width() > area.width()) finish_line();
    line.append({item, hint});
    line_width += hint.width() + spacing();
    line_height = std::max(line_height, hint.height());
  }
  finish_line();
  const QMargins m = contentsMargins();
  // Takes back the spacing after the last line: two lines of 30 at spacing 4 leave y at 68, so the
  // height is 64. With no items the result would be negative, hence the 0.
  return std::max(0, y - spacing() - rect.y()) + m.bottom();
}

}  // namespace morvane
