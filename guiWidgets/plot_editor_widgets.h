#pragma once
// Small controls shared by the plot editor's panels: the 150-pixel scrolling list, the
// clickable colour swatch and the size box whose arrows keep to a range while typing does not.

#include <QAbstractSpinBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include "plots/figure.h"

class QScrollArea;
class QVBoxLayout;

namespace morvane {

class PlotEditContext;

// A list 150 pixels high with a bordered frame; its scrollbar shows only while the rows do
// not fit, and then the editor's wheel scrolls it.
class ScrollList : public QFrame {
  Q_OBJECT

 public:
  // A list that goes away leaves the wheel binding by itself: the editor holds it weakly.
  ScrollList(QWidget* parent, PlotEditContext& context, const QString& accessible_name);
  QWidget* rows() const { return rows_; }
  QScrollArea* area() const { return area_; }
  // Removes every row.
  void clear_rows();
  void update_scrolling();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  PlotEditContext& context_;
  QScrollArea* area_ = nullptr;
  QWidget* rows_ = nullptr;
  bool bound_ = false;
};

// A colour square with a solid border; a click, Space or Enter asks for a new colour. A
// button underneath, so keyboards and screen readers can press it.
class ColorSwatch : public QPushButton {
  Q_OBJECT

 public:
  ColorSwatch(QWidget* parent, const QString& color, int chars, const QString& accessible_name);
  QString color() const { return color_; }
  void set_color(const QString& color);

 private:
  QString color_;
};

// Whole-number box: the arrows step within [minimum, maximum]; typed text is kept as typed
// and read by whoever applies it.
class LooseSpinBox : public QAbstractSpinBox {
  Q_OBJECT

 public:
  LooseSpinBox(QWidget* parent, int minimum, int maximum);
  QString value_text() const;
  void set_value_text(const QString& text);
  void stepBy(int steps) override;

 protected:
  StepEnabled stepEnabled() const override;

 private:
  int minimum_, maximum_;
};

// The preview: the figure painted by the renderer at the largest scale that fits the widget,
// so it keeps the proportions it will be exported with.
class PlotPreview : public QWidget {
  Q_OBJECT

 public:
  explicit PlotPreview(QWidget* parent);
  // Renders now; a renderer failure is thrown and the previous image stays.
  void show_figure(const Figure& figure);
  const QImage& image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void render(const Figure& figure);

  Figure figure_;
  QImage image_;
  QImage canvas_;
};

}  // namespace morvane
