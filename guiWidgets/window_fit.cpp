/*
 * Limits a window to a share of its screen and places it inside the available area.
 */
#include "guiWidgets/window_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace morvane {

// Each direction is limited on its own: 2000 x 500 wanted on 1920 x 1040 gives 1728 x 500.
QSize fitted_size(QSize wanted, QSize available) {
  return {std::min(wanted.width(), static_cast<int>(available.width() * MAX_SCREEN_SHARE)),
          std::min(wanted.height(), static_cast<int>(available.height() * MAX_SCREEN_SHARE))};
}

void fit_window(QWidget* window, QSize wanted, const QWidget* parent) {
  const QWidget* anchor = parent ? parent->window() : nullptr;
  QScreen* screen = anchor && anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
  if (!screen) {
    window->resize(wanted);
    return;
  }
  const QRect area = screen->availableGeometry();
  const QSize size = fitted_size(wanted, area.size());
  window->resize(size);
  // A hidden parent still chooses the screen, but not the position.
  const QPoint centre = anchor && anchor->isVisible() ? anchor->frameGeometry().center() : area.center();
  QRect placed(QPoint(0, 0), size);
  placed.moveCenter(centre);
  // QRect::right() is left + width - 1, hence the + 1. std::max keeps the upper bound from falling
  // below the lower, as std::clamp requires.
  placed.moveLeft(std::clamp(placed.left(), area.left(), std::max(area.left(), area.right() - size.width() + 1)));
  placed.moveTop(std::clamp(placed.top(), area.top(), std::max(area.top(), area.bottom() - size.height() + 1)));
  window->move(placed.topLeft());
}

}  // namespace morvane
