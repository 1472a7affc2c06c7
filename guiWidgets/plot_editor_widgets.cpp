/*
 * Runs the small controls of the plot editor. The list watches its inner row widget and, when that
 * is resized or laid out again, compares the height it wants with the visible one to switch
 * scrollbar and wheel binding together. The preview renders into an image and paints from that
 * image, so a repaint does not call the renderer; it keeps the last figure to render it again on a
 * resize.
 */
#include "guiWidgets/plot_editor_widgets.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "desktop/style.h"
#include "app/log.h"
#include "guiWidgets/plot_editor_context.h"
#include "plots/render/render.h"

namespace morvane {

ScrollList::ScrollList(QWidget* parent, PlotEditContext& context, const QString& accessible_name)
    : QFrame(parent), context_(context) {
  setFrameShape(QFrame::Box);
  setLineWidth(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  area_ = new QScrollArea(this);
  area_->setFixedHeight(150);
  area_->setFrameShape(QFrame::NoFrame);
  area_->setWidgetResizable(true);
  area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area_->setStyleSheet(QStringLiteral("QScrollArea { background: %1; border: none; }").arg(palette::CREAM));
  area_->setAccessibleName(accessible_name);
  KelvorStyle::set_style(area_->verticalScrollBar(), QStringLiteral("Custom.Vertical.TScrollbar"));
  rows_ = new QWidget(area_);
  rows_->setObjectName(QStringLiteral("scrollRows"));
  rows_->setStyleSheet(QStringLiteral("#scrollRows { background: %1; }").arg(palette::CREAM));
  new QVBoxLayout(rows_);
  rows_->layout()->setContentsMargins(2, 2, 2, 2);
  rows_->layout()->setSpacing(2);
  rows_->layout()->setAlignment(Qt::AlignTop);
  area_->setWidget(rows_);
  rows_->installEventFilter(this);
  layout->addWidget(area_);
}

void ScrollList::clear_rows() {
  auto* layout = rows_->layout();
  // takeAt hands the item over, so it is deleted here. Its widget is hidden at once because
  // deleteLater leaves it alive until the event loop runs again.
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
}

void ScrollList::update_scrolling() {
  const bool overflow = rows_->sizeHint().height() > area_->viewport()->height();
  area_->setVerticalScrollBarPolicy(overflow ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  // bound_ remembers the last result, so the wheel is bound or released on a change and not at
  // each call. Rows wanting 160 pixels in a viewport of 150 bind it; back at 150 it is released.
  if (overflow && !bound_) context_.bind_wheel(area_);
  if (!overflow && bound_) context_.unbind_wheel(area_);
  bound_ = overflow;
}

bool ScrollList::eventFilter(QObject* watched, QEvent* event) {
  if (watched == rows_ && isVisible() && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
    update_scrolling();
  return QFrame::eventFilter(watched, event);
}

ColorSwatch::ColorSwatch(QWidget* parent, const QString& color, int chars, const QString& accessible_name)
    : QPushButton(parent) {
  setFixedWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 4);
  setFixedHeight(fontMetrics().height() + 6);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(accessible_name);
  setAccessibleDescription(QStringLiteral("Choose a color"));
  set_color(color);
}

void ColorSwatch::set_color(const QString& color) {
  color_ = color;
  setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid black; } QPushButton:focus { border: "
                               "2px solid black; }")
                    .arg(color));
}

LooseSpinBox::LooseSpinBox(QWidget* parent, int minimum, int maximum)
    : QAbstractSpinBox(parent), minimum_(minimum), maximum_(maximum) {
  // Room for the largest value and a few more digits typed past it.
  setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 28);
}

QString LooseSpinBox::value_text() const { return lineEdit()->text(); }
void LooseSpinBox::set_value_text(const QString& text) { lineEdit()->setText(text); }

void LooseSpinBox::stepBy(int steps) {
  bool ok = false;
  const int current = value_text().trimmed().toInt(&ok);
  // Text that is no number, empty included, steps up to the minimum and down to the maximum. In a
  // range of 5 to 80 a typed 200 stepped down is 199, clamped to 80.
  const int next = ok ? current + steps : (steps > 0 ? minimum_ : maximum_);
  set_value_text(QString::number(std::clamp(next, minimum_, maximum_)));
}

// Both arrows stay enabled, even at a limit, since the text may be out of range or no number.
QAbstractSpinBox::StepEnabled LooseSpinBox::stepEnabled() const { return StepUpEnabled | StepDownEnabled; }

PlotPreview::PlotPreview(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setMinimumSize(60, 60);
  setAccessibleName(QStringLiteral("Plot preview"));
}

void PlotPreview::show_figure(const Figure& figure) {
  // Rendering comes first: if it throws, figure_ keeps the figure that belongs to the image still
  // shown.
  render(figure);
  figure_ = figure;
}

void PlotPreview::render(const Figure& figure) {
  const QSizeF natural = render::figure_size(figure);
  const qreal ratio = devicePixelRatioF();
  // The tighter side decides: a 700x500 figure in a widget of 350x400 gives min(0.5, 0.8) = 0.5.
  // At a pixel ratio of 2 it is drawn at 1.0 and shown at 350x250.
  const double scale = std::min(width() / natural.width(), height() / natural.height());
  if (scale <= 0) return;
  render::render_onto(canvas_, figure, scale * ratio);
  // A separate copy, so the image on screen is untouched while the renderer draws on canvas_.
  image_ = canvas_.copy();
  image_.setDevicePixelRatio(ratio);
  update();
}

void PlotPreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (image_.isNull()) return;
  const QSizeF shown = image_.deviceIndependentSize();
  painter.drawImage(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), image_);
}

void PlotPreview::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (figure_.is_null()) return;
  // An exception must not leave a Qt event handler, so it is logged and the previous image stays.
  try {
    render(figure_);
  } catch (const std::exception& error) {
    log::error("plot_editor", std::string("Preview: ") + error.what());
  }
}

}  // namespace morvane
