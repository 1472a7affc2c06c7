#pragma once
// The splash window: the splash image in a frameless window, centred on the screen.

#include <QWidget>

namespace morvane {

class SplashScreen : public QWidget {
  Q_OBJECT

 public:
  // Builds and shows the splash at once. Throws std::runtime_error when the image at the
  // registry's image path cannot be read.
  explicit SplashScreen(QWidget* root);

  void close_splash();
  QSize image_size() const { return image_size_; }

 private:
  QSize image_size_;
};

}  // namespace morvane
