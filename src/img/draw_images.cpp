// Draws Morvane's images: the splash (also the welcome screen's watermark) and the icons.
// Run from the repository root after a change: build/bin/morvane_draw_images src/img
// (the desktop icons go to src/img/hicolor/, in the sizes of the desktop icon theme, and as SVG).
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>
#include <cstdio>

namespace {

const QColor CREAM("#F5EBD4");
const QColor NAVY("#002b4c");
const QColor GREEN("#a3d9b1");
const QColor TEAL("#01796f");

// The mark: a navy tile holding three rising bars under a bell curve.
void draw_mark(QPainter& p, const QRectF& box) {
  p.save();
  p.translate(box.topLeft());
  // From here on the drawing uses a 100 by 100 grid, whatever the box. In the splash's 180 pixel
  // box one unit is 1.8 pixels; in a 16 pixel icon it is 0.16, so the 4.5 unit curve is about 0.7
  // pixels wide.
  p.scale(box.width() / 100.0, box.height() / 100.0);
  p.setPen(Qt::NoPen);
  p.setBrush(NAVY);
  p.drawRoundedRect(QRectF(2, 2, 96, 96), 22, 22);

  // The y axis points down, so a bar starts at base minus its height: the tops lie at 58, 44 and
  // 30, and all the feet at 80.
  const qreal base = 80;
  const struct { qreal x, h; QColor c; } bars[] = {{22, 22, CREAM}, {42, 36, CREAM}, {62, 50, GREEN}};
  for (const auto& b : bars) {
    p.setBrush(b.c);
    p.drawRoundedRect(QRectF(b.x, base - b.h, 16, b.h), 2.5, 2.5);
  }
  QPainterPath curve;
  curve.moveTo(14, 74);
  // The two halves mirror each other about x = 50 (34 and 66, 38 and 62). The control points
  // beside the peak share its y of 20, which makes the top flat and the join smooth.
  curve.cubicTo(34, 73, 38, 20, 50, 20);
  curve.cubicTo(62, 20, 66, 73, 86, 74);
  QPen pen(GREEN, 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  // Without this the last bar's green brush would fill the area under the curve.
  p.setBrush(Qt::NoBrush);
  p.drawPath(curve);
  p.setPen(QPen(CREAM, 3, Qt::SolidLine, Qt::RoundCap));
  // The 3 unit pen is centred on its line, so an offset of 1.5 makes it cover 80 to 83, just
  // touching the feet of the bars.
  p.drawLine(QPointF(16, base + 1.5), QPointF(84, base + 1.5));
  p.restore();
}

bool save(const QImage& image, const QString& path, const char* format) {
  QImageWriter writer(path, format);
  if (!writer.write(image)) {
    std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
    return false;
  }
  return true;
}

QImage splash() {
  QImage image(500, 500, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels, so it must be cleared before painting; the corners
  // outside the rounded frame stay transparent.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setPen(QPen(GREEN, 6));
  p.setBrush(CREAM);
  // The 6 pixel pen reaches 3 pixels to either side, so the inset of 3 puts the frame's outer edge
  // exactly on the image border.
  p.drawRoundedRect(QRectF(3, 3, 494, 494), 28, 28);
  draw_mark(p, QRectF(160, 70, 180, 180));

  QFont word(QStringLiteral("DejaVu Sans"));
  word.setPixelSize(72);
  word.setBold(true);
  word.setLetterSpacing(QFont::PercentageSpacing, 96);
  p.setFont(word);
  p.setPen(NAVY);
  p.drawText(QRectF(0, 270, 500, 90), Qt::AlignCenter, QStringLiteral("Morvane"));

  p.setPen(QPen(GREEN, 4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(170, 370), QPointF(330, 370));

  QFont tagline(QStringLiteral("DejaVu Sans"));
  tagline.setPixelSize(22);
  tagline.setItalic(true);
  p.setFont(tagline);
  p.setPen(TEAL);
  p.drawText(QRectF(0, 385, 500, 40), Qt::AlignCenter, QStringLiteral("statistics, plainly explained"));
  return image;
}

QImage icon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  draw_mark(p, QRectF(0, 0, size, size));
  return image;
}

// The mark as a scalable icon: the same drawing, recorded as SVG.
bool save_svg_icon(const QString& path) {
  QSvgGenerator svg;
  svg.setFileName(path);
  // Size and view box match the mark's own grid, so it is recorded at scale 1. These settings have
  // to be made before painting begins.
  svg.setSize(QSize(100, 100));
  svg.setViewBox(QRectF(0, 0, 100, 100));
  svg.setTitle(QStringLiteral("Morvane"));
  svg.setDescription(QStringLiteral("Three rising bars under a bell curve"));
  QPainter p;
  // Beginning explicitly, not in the painter's constructor, gives a result to test when the file
  // cannot be opened.
  if (!p.begin(&svg)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  p.setRenderHint(QPainter::Antialiasing);
  draw_mark(p, QRectF(0, 0, 100, 100));
  return p.end();
}

// The sizes of the hicolor icon theme the desktop picks from.
constexpr int kThemeSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

}  // namespace

int main(int argc, char** argv) {
  // Qt needs the application object before fonts can be used, so it precedes the splash's text.
  QGuiApplication app(argc, argv);
  const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  bool ok = save(splash(), dir + "/morvane2_500x500.png", "png");
  // The call stands before `&& ok` so that it runs even after an earlier failure: every image is
  // tried, and one failure is enough for exit status 1.
  ok = save(icon(256), dir + "/icon.png", "png") && ok;
  ok = save(icon(64), dir + "/icon.ico", "ico") && ok;
  ok = save(icon(32), dir + "/favicon.png", "png") && ok;
  // Writes hicolor/16.png, hicolor/22.png and so on; the folder must already exist, since writing
  // does not create it.
  for (int size : kThemeSizes) ok = save(icon(size), dir + QStringLiteral("/hicolor/%1.png").arg(size), "png") && ok;
  ok = save_svg_icon(dir + "/hicolor/scalable.svg") && ok;
  return ok ? 0 : 1;
}
