#pragma once
// A PNG encoder tuned for figures: 8-bit RGB (RGBA when transparency must be kept), the "Up"
// row filter and zlib's run-length strategy. Figures are large flat areas crossed by thin
// lines, so rows repeat their neighbours and runs dominate; this encodes an 800 x 600 figure
// several times faster than a general-purpose encoder, for files of similar size. Working
// buffers are kept per thread, so a series of figures allocates (and page-faults) once.

#include <QByteArray>
#include <QImage>

namespace morvane::render {

// The PNG file of `image`; with `keep_alpha` false the image is written as opaque RGB.
// Throws std::runtime_error when zlib fails.
QByteArray encode_png(const QImage& image, bool keep_alpha);

}  // namespace morvane::render
