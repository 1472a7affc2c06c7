#pragma once
// The welcome screen: the cream canvas with the faded splash image in its middle, "Open File"
// and "Open Project" stacked in the centre with the recent files below them, "Help" and "⚙️"
// at the top right. A change of
// the window's size or position redraws it once, 80 ms after the last change.

#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <vector>

class QPushButton;

namespace morvane {

inline constexpr int WELCOME_REDRAW_MS = 80;
inline constexpr double WATERMARK_OPACITY = 0.3;

class WelcomeScreen : public QWidget {
  Q_OBJECT

 public:
  // `watched` is the window whose size and position changes redraw the screen.
  WelcomeScreen(QWidget* watched, const QString& image_path, QWidget* parent = nullptr);

  QPushButton* open_file_button() const { return open_file_; }
  QPushButton* open_project_button() const { return open_project_; }
  QPushButton* settings_button() const { return settings_; }
  QPushButton* help_button() const { return help_; }
  // The recent files, newest first, as buttons under "Open Project" (at most five shown).
  void set_recent_files(const QStringList& paths);
  const std::vector<QPushButton*>& recent_buttons() const { return recent_; }
  int redraw_count() const { return redraws_; }
  bool redraw_pending() const { return timer_.isActive(); }
  const QPixmap& background() const { return background_; }

  // Draws at the current size now (also run by the debounce timer).
  void redraw();

  // The background for a w x h window: cream, the image faded to 30 % and centred.
  static QImage compose(const QImage& image, int width, int height);

 signals:
  void openFile();
  void openProject();
  void openSettings();
  void openHelp();
  void openRecent(const QString& path);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* watched_;
  QImage image_;
  QPixmap background_;
  QTimer timer_;
  QPushButton* open_file_ = nullptr;
  QPushButton* open_project_ = nullptr;
  QPushButton* settings_ = nullptr;
  QPushButton* help_ = nullptr;
  std::vector<QPushButton*> recent_;
  int redraws_ = 0;
};

}  // namespace morvane
