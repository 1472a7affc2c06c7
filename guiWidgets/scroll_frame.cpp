/*
 * Puts a QScrollArea in a frame and lets the mouse wheel scroll it while the pointer is over a
 * registered widget. bind_scroll_wheel registers the widgets; on Enter, eventFilter starts
 * filtering the whole application, so a wheel event is caught whichever child receives it, and on
 * Leave it removes that filter. wheel_bound_ tells whether the application filter is installed.
 */
#include "guiWidgets/scroll_frame.h"

#include <QApplication>
#include <QGridLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "desktop/style.h"

namespace morvane {

ScrollableFrame::ScrollableFrame(QWidget* parent) : QFrame(parent) {
  canvas_ = new QScrollArea;
  canvas_->setFrameShape(QFrame::NoFrame);
  canvas_->setWidgetResizable(true);
  canvas_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  canvas_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  canvas_->setStyleSheet(QStringLiteral("QScrollArea { background-color: %1; border: none; }")
                             .arg(palette::CREAM));
  canvas_->verticalScrollBar()->setProperty(STYLE_PROPERTY, "Custom.Vertical.TScrollbar");
  canvas_->horizontalScrollBar()->setProperty(STYLE_PROPERTY, "Custom.Horizontal.TScrollbar");
  canvas_->setAccessibleName(tr("Scrollable area"));

  inner_ = new QWidget;
  KelvorStyle::set_style(inner_, QStringLiteral("content_frame.TFrame"));
  canvas_->setWidget(inner_);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(canvas_, 0, 0);
  grid->setRowStretch(0, 1);
  grid->setColumnStretch(0, 1);
}

void ScrollableFrame::bind_scroll_wheel(QWidget* widget) {
  if (!widget) widget = canvas_->viewport();
  widget->setAttribute(Qt::WA_Hover, true);
  widget->installEventFilter(this);
  wheel_sources_.append(widget);
}

bool ScrollableFrame::eventFilter(QObject* watched, QEvent* event) {
  // A destroyed widget leaves a null QPointer in the list, which equals no watched object.
  const bool is_source = std::any_of(wheel_sources_.begin(), wheel_sources_.end(),
                                     [&](const QPointer<QWidget>& w) { return w == watched; });
  if (is_source && event->type() == QEvent::Enter && !wheel_bound_) {
    qApp->installEventFilter(this);
    wheel_bound_ = true;
  } else if (is_source && event->type() == QEvent::Leave && wheel_bound_) {
    // A source's Leave comes through the application filter and then the widget's own; the flag
    // lets the second one pass by.
    qApp->removeEventFilter(this);
    wheel_bound_ = false;
  } else if (wheel_bound_ && event->type() == QEvent::Wheel) {
    const auto* wheel = static_cast<QWheelEvent*>(event);
    // A delta of 240 gives 2 notches and -30 gives -(149 / 120) = -1, one step down; 30 gives 0.
    const int delta = wheel->angleDelta().y();
    // Floor division, so a small upward delta still moves one line up.
    const int notches = delta >= 0 ? delta / 120 : -((-delta + 119) / 120);
    QScrollBar* bar = canvas_->verticalScrollBar();
    bar->setValue(bar->value() - notches * bar->singleStep());
    return true;
  }
  return QFrame::eventFilter(watched, event);
}

}  // namespace morvane
