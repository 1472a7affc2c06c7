/*
 * Paints a cream background with a faded image, lays buttons over it and reports their clicks as
 * signals. Size changes of the widget, and size or position changes of the watched window, restart
 * one timer; when it runs out, redraw() composes the background pixmap and places the buttons.
 * paintEvent only copies that pixmap, so repainting does not blend the image again.
 * set_recent_files() replaces the recent buttons and calls redraw() directly.
 */
#include "guiWidgets/welcome_screen.h"

#include <QEvent>
#include <QFileInfo>
#include <QPainter>
#include <QPushButton>

#include "desktop/style.h"

namespace morvane {

WelcomeScreen::WelcomeScreen(QWidget* watched, const QString& image_path, QWidget* parent)
    : QWidget(parent), watched_(watched) {
  setAccessibleName(QStringLiteral("Welcome"));
  setAutoFillBackground(false);
  // A file that cannot be read leaves the image null, and compose() then gives plain cream.
  if (!image_path.isEmpty()) image_ = QImage(image_path).convertToFormat(QImage::Format_ARGB32);

  auto make = [this](const QString& text, const char* style, void (WelcomeScreen::*signal)()) {
    auto* b = new QPushButton(text, this);
    KelvorStyle::set_style(b, QString::fromLatin1(style));
    b->setAccessibleName(text);
    connect(b, &QPushButton::clicked, this, signal);
    return b;
  };
  open_file_ = make(QStringLiteral("Open File"), "intro_not_selected.TButton", &WelcomeScreen::openFile);
  open_project_ = make(QStringLiteral("Open Project"), "intro_not_selected.TButton", &WelcomeScreen::openProject);
  settings_ = make(QStringLiteral("⚙️"), "nav_not_selected.TButton", &WelcomeScreen::openSettings);
  settings_->setAccessibleName(QStringLiteral("Settings"));
  settings_->setToolTip(QStringLiteral("Settings"));
  help_ = make(QStringLiteral("Help"), "nav_not_selected.TButton", &WelcomeScreen::openHelp);
  for (auto* b : {open_file_, open_project_, settings_, help_}) b->adjustSize();

  // Starting a running timer begins its wait again: changes at 0, 50 and 100 ms give one redraw,
  // at 180 ms.
  timer_.setSingleShot(true);
  timer_.setInterval(WELCOME_REDRAW_MS);
  connect(&timer_, &QTimer::timeout, this, &WelcomeScreen::redraw);
  if (watched_) watched_->installEventFilter(this);
}

QImage WelcomeScreen::compose(const QImage& image, int width, int height) {
  QImage out(width, height, QImage::Format_RGB32);
  out.fill(QColor(palette::CREAM));
  if (image.isNull()) return out;
  // Each pixel's alpha scaled and truncated, then blended over the cream by that alpha.
  QImage faded = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < faded.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(faded.scanLine(y));
    for (int x = 0; x < faded.width(); ++x) {
      const QRgb p = line[x];
      // Only alpha changes, as ARGB32 does not premultiply the colours: 255 becomes 76 (from
      // 76.5).
      line[x] = qRgba(qRed(p), qGreen(p), qBlue(p), static_cast<int>(qAlpha(p) * WATERMARK_OPACITY));
    }
  }
  // Floor division, also when the image is larger than the window.
  auto floor_half = [](int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); };
  QPainter painter(&out);
  // An image 199 pixels too wide starts at -100, where plain integer division would give -99.
  painter.drawImage(floor_half(width - faded.width()), floor_half(height - faded.height()), faded);
  return out;
}

void WelcomeScreen::redraw() {
  timer_.stop();
  const int w = width(), h = height();
  // Too small to lay out: the old background and button places stay.
  if (w < 50 || h < 50) return;
  ++redraws_;
  background_ = QPixmap::fromImage(compose(image_, w, h));

  const QSize a = open_file_->sizeHint(), b = open_project_->sizeHint();
  // Both buttons and the 14 pixel gap are centred as one block: at height 600 with buttons 40
  // high, top is 253 and the recent files start at 371.
  const int top = (h - (a.height() + 14 + b.height())) / 2;
  open_file_->setGeometry(w / 2 - a.width() / 2, top, a.width(), a.height());
  open_project_->setGeometry(w / 2 - b.width() / 2, top + a.height() + 14, b.width(), b.height());
  int y = top + a.height() + 14 + b.height() + 24;
  for (auto* recent : recent_) {
    const QSize r = recent->sizeHint();
    recent->setGeometry(w / 2 - r.width() / 2, y, r.width(), r.height());
    // A button that would reach the bottom edge is hidden, and comes back when a later redraw has
    // room.
    recent->setVisible(y + r.height() < h);
    y += r.height() + 6;
  }

  const QSize s = settings_->sizeHint(), p = help_->sizeHint();
  settings_->setGeometry(w - 20 - s.width(), 2, s.width(), s.height());
  help_->setGeometry(w - 20 - s.width() - 10 - p.width(), 2, p.width(), p.height());
  update();
}

void WelcomeScreen::set_recent_files(const QStringList& paths) {
  // Deletion waits for the event loop, because a click on one of these buttons may be what led
  // here.
  for (auto* button : recent_) button->deleteLater();
  recent_.clear();
  constexpr int kShown = 5;
  for (const QString& path : paths.mid(0, kShown)) {
    const QString name = QFileInfo(path).fileName();
    auto* button = new QPushButton(name, this);
    KelvorStyle::set_style(button, QStringLiteral("nav_not_selected.TButton"));
    button->setAccessibleName(QStringLiteral("Open recent file %1").arg(name));
    button->setAccessibleDescription(path);
    button->setToolTip(path);
    connect(button, &QPushButton::clicked, this, [this, path] { emit openRecent(path); });
    // A child added to a visible parent stays hidden until shown; redraw() hides it again if it
    // does not fit.
    button->show();
    recent_.push_back(button);
  }
  redraw();
}

bool WelcomeScreen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watched_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) timer_.start();
  return QWidget::eventFilter(watched, event);
}

void WelcomeScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  timer_.start();
}

void WelcomeScreen::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // After a resize the old pixmap is drawn unscaled from the top left until the timer fires.
  if (background_.isNull() || background_.size() != size()) {
    painter.fillRect(rect(), QColor(palette::CREAM));  // until the pending redraw
    if (!background_.isNull()) painter.drawPixmap(0, 0, background_);
    return;
  }
  painter.drawPixmap(0, 0, background_);
}

}  // namespace morvane
