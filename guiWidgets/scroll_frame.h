#pragma once
// ScrollableFrame: a container whose scrollbars appear only while its content does not fit.

#include <QFrame>
#include <QPointer>

class QScrollArea;

namespace morvane {

class ScrollableFrame : public QFrame {
  Q_OBJECT

 public:
  explicit ScrollableFrame(QWidget* parent = nullptr);

  // The container for content; always as wide as the visible area (or its content).
  QWidget* inner_frame() const { return inner_; }
  QScrollArea* canvas() const { return canvas_; }

  // While the pointer is over `widget` (default: the canvas), the wheel scrolls the
  // canvas by -(delta / 120, rounded down) lines.
  void bind_scroll_wheel(QWidget* widget = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QScrollArea* canvas_ = nullptr;
  QWidget* inner_ = nullptr;
  QList<QPointer<QWidget>> wheel_sources_;
  bool wheel_bound_ = false;
};

}  // namespace morvane
