#pragma once
// ViewWheel: the application-wide wheel binding of a browsing view (descriptives, quick and
// custom statistics). While bound, a wheel event anywhere in the view's window, but not in a
// window over it, goes to the view as signed wheel units (positive forward) and the pointer's
// place on the screen. The main window binds the shown view and unbinds the others.

#include <QObject>
#include <QPoint>
#include <functional>

class QWidget;

namespace morvane {

class ViewWheel : public QObject {
 public:
  // Returns whether the view used the event.
  using Handler = std::function<bool(int units, QPoint global_position)>;

  ViewWheel(QWidget* view, Handler handler);
  ~ViewWheel() override;

  void bind();
  void unbind();
  bool bound() const { return bound_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* view_;
  Handler handler_;
  bool bound_ = false;
};

}  // namespace morvane
