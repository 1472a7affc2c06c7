/*
 * Painting a figure here yields a list of boxes instead of an image. text_boxes runs the renderer
 * through a QPainter on a RecordingDevice, whose TextRecorder ignores shapes and appends one
 * TextBox per text item, with the transform then in force. overlapping then compares the outlines
 * of those boxes pair by pair. The vector belongs to text_boxes and is shared by pointer, so it
 * must outlive the device.
 */
#include "text_boxes.h"

#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>

#include "plots/render/render.h"

namespace morvane::testing {

namespace {

class TextRecorder : public QPaintEngine {
 public:
  explicit TextRecorder(std::vector<TextBox>* boxes) : QPaintEngine(QPaintEngine::AllFeatures), boxes_(boxes) {}

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState& state) override {
    // Qt reports state only when it changes, so the last transform is kept for the text items that
    // follow.
    if (state.state() & QPaintEngine::DirtyTransform) transform_ = state.transform();
  }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawPath(const QPainterPath&) override {}
  void drawRects(const QRectF*, int) override {}
  void drawLines(const QLineF*, int) override {}
  void drawEllipse(const QRectF&) override {}
  void drawPoints(const QPointF*, int) override {}
  void drawTextItem(const QPointF& origin, const QTextItem& item) override {
    // The origin lies on the baseline: at y 100 with ascent 10 and descent 3, the box runs from 90
    // to 103.
    const QRectF local(origin.x(), origin.y() - item.ascent(), item.width(), item.ascent() + item.descent());
    boxes_->push_back({item.text(), local, transform_});
  }
  Type type() const override { return QPaintEngine::User; }

 private:
  std::vector<TextBox>* boxes_;
  QTransform transform_;
};

class RecordingDevice : public QPaintDevice {
 public:
  RecordingDevice(QSize size, std::vector<TextBox>* boxes) : size_(size), engine_(boxes) {}
  QPaintEngine* paintEngine() const override { return &engine_; }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth: return size_.width();
      case PdmHeight: return size_.height();
      case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
      case PdmDepth: return 32;
      case PdmNumColors: return INT_MAX;
      default: return 0;
    }
  }

 private:
  QSize size_;
  // Mutable because the const paintEngine() must hand out a non-const pointer.
  mutable TextRecorder engine_;
};

}  // namespace

QPolygonF TextBox::outline(double inset) const {
  return place.map(QPolygonF(local.adjusted(inset, inset, -inset, -inset)));
}

std::vector<TextBox> text_boxes(const Figure& figure) {
  std::vector<TextBox> boxes;
  const QSizeF size = render::figure_size(figure);
  RecordingDevice device(size.toSize(), &boxes);
  QPainter painter(&device);
  render::paint(figure, painter, size);
  painter.end();
  // Blank texts leave no visible mark, so they must not count as overlaps.
  std::erase_if(boxes, [](const TextBox& b) { return b.text.trimmed().isEmpty(); });
  return boxes;
}

std::vector<std::pair<TextBox, TextBox>> overlapping(const std::vector<TextBox>& boxes, double tolerance) {
  std::vector<std::pair<TextBox, TextBox>> out;
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      // With tolerance 1, upright boxes spanning 0–10 and 9–20 shrink to 1–9 and 10–19 and no
      // longer meet.
      if (boxes[i].outline(tolerance).intersects(boxes[j].outline(tolerance))) out.emplace_back(boxes[i], boxes[j]);
    }
  return out;
}

}  // namespace morvane::testing
