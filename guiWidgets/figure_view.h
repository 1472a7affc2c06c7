#pragma once
// FigureView: paints a figure description with the renderer at the widget's own size (sharp
// on high-DPI screens). Rendering runs on the thread pool, so turning a page never waits on
// a large figure: until its image arrives the view says it is drawing (or, after a resize,
// shows the previous image scaled). While the pointer is over it, a hand cursor and a black
// border say it can be clicked; a click, Enter or Space emits clicked().

#include <QImage>
#include <QWidget>
#include <memory>

#include "plots/figure.h"

namespace morvane {

class FigureView : public QWidget {
  Q_OBJECT

 public:
  explicit FigureView(QWidget* parent = nullptr);
  ~FigureView() override;

  // Shows a copy of the figure; the owner keeps its own size for export.
  void set_figure(const Figure& figure, const QString& accessible_name);
  void clear_figure();
  bool has_figure() const { return static_cast<bool>(figure_); }
  bool highlighted() const { return hover_; }

  // Whether the image for the current figure and size is still being rendered.
  bool render_pending() const;
  // The size in device pixels of the image shown, and the time its render took in ms.
  QSize image_size() const { return image_.size(); }
  double last_render_ms() const { return last_render_ms_; }
  // Renders on the calling thread now, if the shown image is not the current one.
  void render_now();

  // Drops the renders not started and waits for the running ones. Runs when the application
  // quits, before its fonts and the renderer's statics go; a program that ends otherwise
  // (a test program) calls it itself.
  static void finish_renders();

 signals:
  void clicked();
  // A rendered image arrived and is shown.
  void rendered();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  struct Mailbox;
  bool image_current() const;
  void request_render();
  void accept_image(quint64 generation, QSize size, qreal ratio, QImage image, double ms);

  std::shared_ptr<const Figure> figure_;
  quint64 generation_ = 0;  // counts the figures shown
  QImage image_;
  quint64 image_generation_ = 0;
  QSize image_for_size_;
  qreal image_ratio_ = 0;
  bool job_running_ = false;
  std::shared_ptr<Mailbox> mailbox_;
  bool hover_ = false;
  double last_render_ms_ = 0;
};

}  // namespace morvane
