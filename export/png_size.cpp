/*
 * Reads a PNG's size from fixed offsets in its first 24 bytes, without decoding the image.
 */
#include "export/png_size.h"

#include <cstdint>
#include <stdexcept>

namespace morvane::docx {

namespace {

constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";

uint32_t big_endian(std::string_view bytes, size_t at) {
  uint32_t v = 0;
  // Most significant byte first: 00 00 02 80 gives 640. The cast stops bytes from 0x80 up
  // sign-extending over the higher bits.
  for (size_t k = 0; k < 4; ++k) v = (v << 8) | static_cast<unsigned char>(bytes[at + k]);
  return v;
}

}  // namespace

PixelSize png_size(std::string_view bytes) {
  // Signature (8 bytes), then the IHDR chunk: length (4), type (4), width (4), height (4).
  if (bytes.size() < 24 || bytes.substr(0, 8) != kSignature || bytes.substr(12, 4) != "IHDR")
    throw std::invalid_argument("not a PNG image");
  const uint32_t width = big_endian(bytes, 16), height = big_endian(bytes, 20);
  // The upper bound keeps both casts to int in range.
  if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX)
    throw std::invalid_argument("PNG image of invalid size");
  return {static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace morvane::docx
