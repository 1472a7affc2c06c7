#pragma once
// Writing a figure to a file whose format follows its extension: raster images (PNG, JPEG,
// WEBP), vector files (SVG, PDF) and the stand-alone interactive page (HTML).

#include <QByteArray>
#include <string>

#include "plots/render/render.h"

namespace morvane::render {

enum class FileFormat { Png, Jpeg, Webp, Svg, Pdf, Html };

// The format named by the extension of `path` (case-insensitive); throws std::invalid_argument
// for anything else.
FileFormat format_of(const std::string& path);

// The figure as the bytes of a PNG file: what .png files and image exports hold.
QByteArray png_bytes(const Figure& figure, double scale = 1.0);

void write_figure(const Figure& figure, const std::string& path, double scale);

}  // namespace morvane::render
