#include "desktop/splash.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <stdexcept>

#include "app/global_settings.h"
#include "app/platform.h"

namespace morvane {

SplashScreen::SplashScreen(QWidget* root)
    : QWidget(root, Qt::Window | Qt::FramelessWindowHint) {
  const QString path = QString::fromStdString(global_settings::get_image_path());
  QImageReader reader(path);
  const QImage image = reader.read();
  if (image.isNull())
    throw std::runtime_error("Cannot read the splash image " + path.toStdString() + ": " +
                             reader.errorString().toStdString());
  image_size_ = image.size();
  setWindowTitle(QStringLiteral("Morvane"));
  setAccessibleName(tr("Morvane is starting"));

  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize screen_size = screen ? screen->size() : QSize(image.width(), image.height());
  const int x = (screen_size.width() - image.width()) / 2;
  const int y = (screen_size.height() - image.height()) / 2;
  setGeometry(x, y, image.width(), image.height() + 30);

  if (get_os_type() == "windows") {
    // Only the image shows; the 30-pixel strip under it is see-through.
    setAttribute(Qt::WA_TranslucentBackground);
  } else {
    setWindowOpacity(0.95);
  }

  auto* label = new QLabel(this);
  label->setPixmap(QPixmap::fromImage(image));
  label->setFrameShape(QFrame::NoFrame);
  label->setGeometry(0, 0, image.width(), image.height());
  label->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
  label->setAccessibleName(tr("Morvane"));

  show();
  repaint();  // drawn at once, before the event loop starts
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void SplashScreen::close_splash() {
  close();
  deleteLater();
}

}  // namespace morvane
