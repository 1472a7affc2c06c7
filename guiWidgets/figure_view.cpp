#include "guiWidgets/figure_view.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "plots/render/render.h"

namespace morvane {

FigureView::FigureView(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setMinimumSize(60, 60);
}

void FigureView::set_figure(const Figure& figure, const QString& accessible_name) {
  figure_ = figure;
  rendered_size_ = {};
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(accessible_name);
  update();
}

void FigureView::clear_figure() {
  figure_.reset();
  canvas_ = {};
  rendered_size_ = {};
  setAccessibleName({});
  setFocusPolicy(Qt::NoFocus);
  hover_ = false;
  unsetCursor();
  update();
}

double FigureView::render_if_needed() {
  if (!figure_) return 0;
  const qreal ratio = devicePixelRatioF();
  if (rendered_size_ == size() && rendered_ratio_ == ratio) return 0;
  QElapsedTimer timer;
  timer.start();
  auto& layout = (*figure_)["layout"];
  layout["width"] = width();
  layout["height"] = height();
  render::render_onto(canvas_, *figure_, ratio);
  canvas_.setDevicePixelRatio(ratio);
  rendered_size_ = size();
  rendered_ratio_ = ratio;
  last_render_ms_ = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  ++render_count_;
  return last_render_ms_;
}

void FigureView::paintEvent(QPaintEvent*) {
  if (!figure_) return;
  render_if_needed();
  QPainter painter(this);
  painter.drawImage(QPointF(0, 0), canvas_);
  if (hover_ || hasFocus()) {
    QPen pen(Qt::black, 2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
  }
}

void FigureView::enterEvent(QEnterEvent*) {
  if (!figure_) return;
  hover_ = true;
  setCursor(Qt::PointingHandCursor);
  update();
}

void FigureView::leaveEvent(QEvent*) {
  hover_ = false;
  unsetCursor();
  update();
}

void FigureView::mouseReleaseEvent(QMouseEvent* event) {
  if (figure_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

void FigureView::keyPressEvent(QKeyEvent* event) {
  if (figure_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
    emit clicked();
    return;
  }
  QWidget::keyPressEvent(event);
}

void FigureView::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void FigureView::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

}  // namespace morvane
