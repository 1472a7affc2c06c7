#pragma once
// Painting figure descriptions (`data` traces over a `layout`, in the published plotly figure
// format) into images, vector files and a stand-alone interactive page.
//
// Everything here is safe to call from several threads at once: each call paints into its own
// device and shares no mutable state. Painting needs a QGuiApplication (fonts); programs without
// one call ensure_gui_application() first.

#include <QImage>
#include <QSizeF>
#include <nlohmann/json.hpp>
#include <string>

class QPainter;

namespace morvane::render {

using Figure = nlohmann::ordered_json;

// Creates the QGuiApplication once when none exists, on the offscreen platform when no display
// is set. Call it from the main thread before rendering.
void ensure_gui_application();

// The figure's size in pixels: layout width and height, 700 x 450 when absent. A side above
// 8000 pixels throws std::invalid_argument.
QSizeF figure_size(const Figure& figure);

// Paints the figure onto `painter` into the rectangle (0, 0, size). The painter's transform maps
// figure pixels to device units.
void paint(const Figure& figure, QPainter& painter, QSizeF size);

// The figure as an image of figure_size() times `scale` pixels; an image of more than
// 8000 x 8000 pixels throws std::invalid_argument.
QImage render_image(const Figure& figure, double scale = 1.0);

// Paints the figure onto `canvas` (premultiplied ARGB), reallocating it only when the size
// changes: repeated renders then reuse one buffer instead of faulting in fresh pages.
void render_onto(QImage& canvas, const Figure& figure, double scale = 1.0);

// Writes the figure to `path`, the format chosen by the extension: .png, .jpg/.jpeg, .webp,
// .svg, .pdf or .html. Throws std::runtime_error naming the problem (unknown extension,
// unwritable file, missing plotly.js for the page).
void render_to_file(const Figure& figure, const std::string& path, double scale = 1.0);

}  // namespace morvane::render
