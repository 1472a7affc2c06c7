#include "guiWidgets/figure_view.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <mutex>

#include "plots/render/font_scale.h"
#include "plots/render/render.h"

namespace morvane {

// Where a render job hands its image back: cleared when the view goes, so a late job
// posts to nobody.
struct FigureView::Mailbox {
  // Held while a job checks `view` and posts to it, so the view cannot go between the two.
  std::mutex mutex;
  FigureView* view = nullptr;
};

namespace {

// The cards' renders share one core less than the machine has, so the user-interface thread
// keeps a core of its own while a page of large figures renders.
QThreadPool& render_pool() {
  static QThreadPool pool;
  static const bool configured = [] {
    // Eight cores give seven threads; a single core still gives one, as the pool needs a thread to
    // make progress.
    pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
    if (auto* app = QCoreApplication::instance())
      QObject::connect(app, &QCoreApplication::aboutToQuit, &FigureView::finish_renders);
    return true;
  }();
  (void)configured;
  return pool;
}

// Below this layout size a figure's margins, legend and titles leave its plot no room, so a
// smaller view shows the figure laid out at this size and scaled down, as a thumbnail would.
constexpr double kMinLayoutWidth = 360;
constexpr double kMinLayoutHeight = 270;

// `dpi` is the screen's logical resolution: text keeps its size in points however the figure
// is shrunk, and never falls below 8 points.
QImage render_at(const Figure& figure, QSize size, qreal ratio, double dpi, double* ms) {
  QElapsedTimer timer;
  timer.start();
  const double shrink =
      std::min({1.0, size.width() / kMinLayoutWidth, size.height() / kMinLayoutHeight});
  Figure sized = figure;
  sized["layout"]["width"] = static_cast<int>(std::lround(size.width() / shrink));
  sized["layout"]["height"] = static_cast<int>(std::lround(size.height() / shrink));
  render::scale_fonts(sized, render::font_factor(figure, shrink / dpi));
  QImage image = render::render_image(sized, ratio * shrink);
  image.setDevicePixelRatio(ratio);
  *ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  return image;
}

// The figure's own title as plain text ("<b>Ozone</b> by Month" reads "Ozone by Month").
QString figure_title(const Figure& figure) {
  if (!figure.is_object() || !figure.contains("layout") || !figure["layout"].is_object()) return {};
  const auto& layout = figure["layout"];
  if (!layout.contains("title")) return {};
  const auto& title = layout["title"];
  const auto* text = title.is_object() && title.contains("text") ? &title["text"] : &title;
  if (!text->is_string()) return {};
  QString plain = QString::fromStdString(text->get<std::string>());
  plain.replace(QRegularExpression(QStringLiteral("<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption),
                QStringLiteral(" "));
  plain.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
  return plain.simplified();
}

}  // namespace

void FigureView::finish_renders() {
  // A dropped job never reaches accept_image, so its view keeps job_running_ set and starts no
  // other. Call this only when no more drawing is wanted.
  render_pool().clear();
  render_pool().waitForDone();
}

FigureView::FigureView(QWidget* parent) : QWidget(parent), mailbox_(std::make_shared<Mailbox>()) {
  mailbox_->view = this;
  setFocusPolicy(Qt::NoFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setMinimumSize(60, 60);
}

FigureView::~FigureView() {
  // Waits for a job that is just posting. A call already queued is discarded by Qt together with
  // its receiver.
  std::lock_guard lock(mailbox_->mutex);
  mailbox_->view = nullptr;
}

void FigureView::set_figure(const Figure& figure, const QString& accessible_name) {
  figure_ = std::make_shared<const Figure>(figure);
  ++generation_;
  setFocusPolicy(Qt::StrongFocus);
  // Heard first: the figure's title; then what kind of figure it is and what a click does.
  const QString title = figure_title(figure);
  setAccessibleName(title.isEmpty() ? accessible_name : title);
  setAccessibleDescription(accessible_name);
  request_render();
  update();
}

void FigureView::clear_figure() {
  figure_.reset();
  ++generation_;
  image_ = {};
  setAccessibleName({});
  setAccessibleDescription({});
  setFocusPolicy(Qt::NoFocus);
  hover_ = false;
  unsetCursor();
  update();
}

bool FigureView::image_current() const {
  return figure_ && image_generation_ == generation_ && image_for_size_ == size() &&
         image_ratio_ == devicePixelRatioF() && !image_.isNull();
}

bool FigureView::render_pending() const { return figure_ && !image_current(); }

void FigureView::request_render() {
  if (!figure_ || job_running_ || image_current() || width() < 2 || height() < 2) return;
  job_running_ = true;
  const quint64 generation = generation_;
  const QSize size = this->size();
  const qreal ratio = devicePixelRatioF();
  const double dpi = logicalDpiX();
  render_pool().start([figure = figure_, mailbox = mailbox_, generation, size, ratio, dpi] {
    double ms = 0;
    QImage image = render_at(*figure, size, ratio, dpi, &ms);
    std::lock_guard lock(mailbox->mutex);
    if (FigureView* view = mailbox->view)
      QMetaObject::invokeMethod(
          view, [view, generation, size, ratio, image = std::move(image), ms]() mutable {
            view->accept_image(generation, size, ratio, std::move(image), ms);
          },
          Qt::QueuedConnection);
  });
}

void FigureView::accept_image(quint64 generation, QSize size, qreal ratio, QImage image, double ms) {
  job_running_ = false;
  // An image of an outdated size is still kept, as paintEvent can scale it; one of an outdated
  // figure is not.
  if (generation == generation_ && figure_) {
    image_ = std::move(image);
    image_generation_ = generation;
    image_for_size_ = size;
    image_ratio_ = ratio;
    last_render_ms_ = ms;
    update();
    if (image_current()) emit rendered();
  }
  request_render();  // the figure or the size changed meanwhile
}

void FigureView::render_now() {
  if (!figure_ || image_current()) return;
  double ms = 0;
  image_ = render_at(*figure_, size(), devicePixelRatioF(), logicalDpiX(), &ms);
  image_generation_ = generation_;
  image_for_size_ = size();
  image_ratio_ = devicePixelRatioF();
  last_render_ms_ = ms;
  update();
}

void FigureView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  request_render();
}

void FigureView::paintEvent(QPaintEvent*) {
  if (!figure_) return;
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  // An image of the previous figure must not appear under the new one, so the text is drawn
  // instead.
  if (image_generation_ == generation_ && !image_.isNull()) {
    // After a resize the previous image stands in, scaled, until the new one arrives.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(rect()), image_);
  } else {
    painter.setPen(QColor(0x70, 0x70, 0x70));
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Drawing figure\u2026"));
  }
  // Also catches a changed pixel ratio, which need not come with a resize.
  if (!image_current()) request_render();
  if (hover_ || hasFocus()) {
    QPen pen(Qt::black, 2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen is 2 wide and centred on the line, so moving it in by 1 keeps the whole border
    // inside the widget.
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
  // Releasing outside the view cancels the click.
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
