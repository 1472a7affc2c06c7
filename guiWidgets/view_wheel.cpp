/*
 * Passes wheel events to a view's handler through an event filter on the application object, which
 * is in place between bind() and unbind(). The filter sees events for the whole application, so it
 * first sorts out other event types, other windows and a hidden view. Both calls may be repeated
 * without effect.
 */
#include "guiWidgets/view_wheel.h"

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>

#include "guiWidgets/desc_paging.h"

namespace morvane {
namespace {

constexpr bool on_macos() {
#ifdef Q_OS_MACOS
  return true;
#else
  return false;
#endif
}

}  // namespace

ViewWheel::ViewWheel(QWidget* view, Handler handler) : QObject(view), view_(view), handler_(std::move(handler)) {}

ViewWheel::~ViewWheel() { unbind(); }

void ViewWheel::bind() {
  if (bound_) return;
  qApp->installEventFilter(this);
  bound_ = true;
}

void ViewWheel::unbind() {
  if (!bound_) return;
  qApp->removeEventFilter(this);
  bound_ = false;
}

bool ViewWheel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Wheel || !bound_) return false;
  auto* target = qobject_cast<QWidget*>(watched);
  if (!target || target->window() != view_->window() || !view_->isVisible()) return false;
  auto* wheel = static_cast<QWheelEvent*>(event);
  const QPoint angle = wheel->angleDelta();
  // A purely sideways turn counts by its horizontal angle. Returning true ends the event's
  // delivery; with zero units, or when the handler declines, the event goes on to the widget under
  // it.
  const int units = descview::wheel_units(angle.y() != 0 ? angle.y() : angle.x(), on_macos());
  return units != 0 && handler_(units, wheel->globalPosition().toPoint());
}

}  // namespace morvane
