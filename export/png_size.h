#pragma once
// The pixel size a PNG file declares in its header, for sizing pictures in proportion.

#include <string_view>

namespace morvane::docx {

struct PixelSize {
  int width = 0;
  int height = 0;
};

// Reads the IHDR chunk; throws std::invalid_argument when the bytes are not a PNG image.
PixelSize png_size(std::string_view bytes);

}  // namespace morvane::docx
