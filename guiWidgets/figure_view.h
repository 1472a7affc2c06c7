#pragma once
// FigureView: paints a figure description with the renderer at the widget's own size (sharp
// on high-DPI screens), keeping the rendered image until the size or the figure changes.
// While the pointer is over it, a hand cursor and a black border say it can be clicked;
// a click, Enter or Space emits clicked().

#include <QImage>
#include <QWidget>
#include <optional>

#include "plots/figure.h"

namespace morvane {

class FigureView : public QWidget {
  Q_OBJECT

 public:
  explicit FigureView(QWidget* parent = nullptr);

  // Shows a copy of the figure; the owner keeps its own size for export.
  void set_figure(const Figure& figure, const QString& accessible_name);
  void clear_figure();
  bool has_figure() const { return figure_.has_value(); }
  // The copy as last painted: its layout width and height are the widget's.
  const std::optional<Figure>& shown_figure() const { return figure_; }
  bool highlighted() const { return hover_; }

  // Renders now if the size changed since the last render; the time it took, in ms.
  double render_if_needed();
  double last_render_ms() const { return last_render_ms_; }
  int render_count() const { return render_count_; }

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  std::optional<Figure> figure_;
  QImage canvas_;
  QSize rendered_size_;
  qreal rendered_ratio_ = 0;
  bool hover_ = false;
  double last_render_ms_ = 0;
  int render_count_ = 0;
};

}  // namespace morvane
