/*
 * Saves a figure in the format its file extension names. write_figure checks the scale, picks the
 * format and hands over to one writer. PNG is encoded in memory and then written as bytes, JPEG
 * and WEBP go from a rendered image through Qt's image writer, and SVG and PDF run the same paint
 * call on a vector device. HTML is left to write_html_page, which takes no scale. Failures to
 * write are thrown as std::runtime_error.
 */
#include "plots/render/image_writers.h"

#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <stdexcept>

#include "plots/render/color.h"
#include "plots/render/html_page.h"
#include "plots/render/json_read.h"
#include "plots/render/png_encoder.h"

namespace morvane::render {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Opening for writing creates the file, or empties one already there, so call this only when the
// old content may go. It is used for the system's reason in the error text.
void check_writable(const std::string& path) {
  QFile file(q(path));
  if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write '" + path + "': " + file.errorString().toStdString());
}

// Figures on an opaque paper need no alpha channel, which makes smaller, faster files.
bool opaque_paper(const Figure& figure) {
  // A missing or unreadable colour counts as opaque; only a parsed colour with alpha below 255
  // keeps the channel.
  const auto paper = parse_color(member(member(figure, "layout"), "paper_bgcolor"));
  return !paper || paper->alpha() == 255;
}

QImage opaque_if_possible(QImage image, const Figure& figure) {
  if (opaque_paper(figure)) return image.convertToFormat(QImage::Format_RGB32);
  return image;
}

void write_bytes(const QByteArray& bytes, const std::string& path) {
  QFile file(q(path));
  // The tests run in order and stop at the first failure. The flush brings out errors that
  // buffering would otherwise hide until the file closes.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
    throw std::runtime_error("cannot write '" + path + "': " + file.errorString().toStdString());
}

void write_raster(const Figure& figure, const std::string& path, double scale, const char* format, int quality) {
  // Rendering comes before check_writable, so a figure that throws here leaves an existing file as
  // it was.
  QImage image = opaque_if_possible(render_image(figure, scale), figure);
  check_writable(path);
  QImageWriter writer(q(path), format);
  writer.setQuality(quality);
  if (!writer.write(image))
    throw std::runtime_error("cannot write '" + path + "': " + writer.errorString().toStdString());
}

void write_svg(const Figure& figure, const std::string& path, double scale) {
  check_writable(path);
  const QSizeF size = figure_size(figure);
  QSvgGenerator generator;
  generator.setFileName(q(path));
  // The size is rounded to whole units while the view box keeps the exact value. A 700 x 500
  // figure at scale 2 gives 1400 x 1000 in both.
  generator.setSize((size * scale).toSize());
  generator.setViewBox(QRectF(QPointF(0, 0), size * scale));
  generator.setResolution(96);
  generator.setTitle("Figure");
  QPainter painter;
  if (!painter.begin(&generator)) throw std::runtime_error("cannot write '" + path + "'");
  // The device has the scaled size but paint still gets the unscaled one, so layout is the same at
  // every scale.
  painter.scale(scale, scale);
  paint(figure, painter, size);
  painter.end();
}

void write_pdf(const Figure& figure, const std::string& path, double scale) {
  check_writable(path);
  const QSizeF size = figure_size(figure);
  QPdfWriter writer(q(path));
  writer.setResolution(96);  // one device unit per figure pixel
  // Points are 1/72 inch and figure pixels 1/96, so 700 pixels at scale 1 become 525 points.
  // ExactMatch keeps Qt from swapping in a standard paper size that is merely close.
  writer.setPageSize(QPageSize(size * scale * 72.0 / 96.0, QPageSize::Point, {}, QPageSize::ExactMatch));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  writer.setCreator("Morvane");
  QPainter painter;
  if (!painter.begin(&writer)) throw std::runtime_error("cannot write '" + path + "'");
  painter.scale(scale, scale);
  paint(figure, painter, size);
  painter.end();
}

}  // namespace

QByteArray png_bytes(const Figure& figure, double scale) {
  thread_local QImage canvas;  // one pixel buffer per thread, reused figure after figure
  render_onto(canvas, figure, scale);
  // The second argument asks for alpha only when the paper is not opaque.
  return encode_png(canvas, !opaque_paper(figure));
}

FileFormat format_of(const std::string& path) {
  // Only the part after the last dot counts, so "a.b.PNG" is a PNG. With no extension, the error
  // names the whole path instead.
  const std::string extension = QFileInfo(q(path)).suffix().toLower().toStdString();
  if (extension == "png") return FileFormat::Png;
  if (extension == "jpg" || extension == "jpeg") return FileFormat::Jpeg;
  if (extension == "webp") return FileFormat::Webp;
  if (extension == "svg") return FileFormat::Svg;
  if (extension == "pdf") return FileFormat::Pdf;
  if (extension == "html" || extension == "htm") return FileFormat::Html;
  throw std::invalid_argument("unknown figure file type '" + (extension.empty() ? path : "." + extension) +
                              "': use .png, .jpg, .jpeg, .webp, .svg, .pdf or .html");
}

void write_figure(const Figure& figure, const std::string& path, double scale) {
  // Written as a negation so that NaN is refused too. An unknown extension also throws before any
  // file is opened.
  if (!(scale > 0) || scale > 20) throw std::invalid_argument("scale must be above 0 and at most 20");
  switch (format_of(path)) {
    case FileFormat::Png: write_bytes(png_bytes(figure, scale), path); break;
    case FileFormat::Jpeg: write_raster(figure, path, scale, "jpeg", 92); break;
    case FileFormat::Webp: write_raster(figure, path, scale, "webp", 90); break;
    case FileFormat::Svg: write_svg(figure, path, scale); break;
    case FileFormat::Pdf: write_pdf(figure, path, scale); break;
    case FileFormat::Html: write_html_page(figure, path); break;
  }
}

}  // namespace morvane::render
