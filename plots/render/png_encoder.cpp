#include "plots/render/png_encoder.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace morvane::render {

namespace {

constexpr std::array<unsigned char, 8> png_signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr unsigned char filter_up = 2;
constexpr unsigned char color_type_rgb = 2;
constexpr unsigned char color_type_rgba = 6;

void append_u32(QByteArray& out, std::uint32_t value) {
  const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                         static_cast<char>(value >> 8), static_cast<char>(value)};
  out.append(bytes, 4);
}

// A chunk: length, type, data, and the CRC of type and data.
void append_chunk(QByteArray& out, const char* type, const unsigned char* data, std::size_t size) {
  append_u32(out, static_cast<std::uint32_t>(size));
  const qsizetype type_start = out.size();
  out.append(type, 4);
  if (size > 0) out.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const auto* typed = reinterpret_cast<const unsigned char*>(out.constData() + type_start);
  append_u32(out, static_cast<std::uint32_t>(crc32(0, typed, static_cast<uInt>(size + 4))));
}

// One row of pixels in PNG channel order: R, G, B (and A).
void channels_of_row(const QImage& image, int y, bool keep_alpha, unsigned char* out) {
  if (keep_alpha) {  // already converted to RGBA8888, which is PNG's byte order
    std::memcpy(out, image.constScanLine(y), static_cast<std::size_t>(image.width()) * 4);
    return;
  }
  const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
  for (int x = 0; x < image.width(); ++x, out += 3) {
    out[0] = static_cast<unsigned char>(qRed(pixels[x]));
    out[1] = static_cast<unsigned char>(qGreen(pixels[x]));
    out[2] = static_cast<unsigned char>(qBlue(pixels[x]));
  }
}

// The pixel rows as PNG scanlines: a filter byte, then each row as its difference from the
// row above ("Up"; above the first row is all zeros), which turns repeated rows into zeros.
// Rows are filtered bottom-up, so each difference still sees the unfiltered row above it.
void filter_scanlines(const QImage& image, bool keep_alpha, std::vector<unsigned char>& lines) {
  const std::size_t row_bytes = static_cast<std::size_t>(image.width()) * (keep_alpha ? 4 : 3);
  const std::size_t stride = row_bytes + 1;
  lines.resize(stride * static_cast<std::size_t>(image.height()));
  for (int y = 0; y < image.height(); ++y) {
    unsigned char* line = lines.data() + static_cast<std::size_t>(y) * stride;
    line[0] = filter_up;
    channels_of_row(image, y, keep_alpha, line + 1);
  }
  for (int y = image.height() - 1; y > 0; --y) {
    unsigned char* row = lines.data() + static_cast<std::size_t>(y) * stride + 1;
    const unsigned char* above = row - stride;
    for (std::size_t i = 0; i < row_bytes; ++i) row[i] = static_cast<unsigned char>(row[i] - above[i]);
  }
}

// A deflate stream kept per thread and reset between images.
class Deflater {
 public:
  Deflater() {
    if (deflateInit2(&stream_, Z_BEST_SPEED, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK)
      throw std::runtime_error("cannot encode PNG: zlib did not start");
  }
  ~Deflater() { deflateEnd(&stream_); }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  void compress(std::vector<unsigned char>& raw, std::vector<unsigned char>& out) {
    deflateReset(&stream_);
    out.resize(deflateBound(&stream_, static_cast<uLong>(raw.size())));
    stream_.next_in = raw.data();
    stream_.avail_in = static_cast<uInt>(raw.size());
    stream_.next_out = out.data();
    stream_.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream_, Z_FINISH);
    if (status != Z_STREAM_END) throw std::runtime_error("cannot encode PNG: zlib failed");
    out.resize(stream_.total_out);
  }

 private:
  z_stream stream_{};
};

std::array<unsigned char, 13> header_of(const QImage& image, bool keep_alpha) {
  std::array<unsigned char, 13> header{};
  const auto put_u32 = [&header](std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) header[at + i] = static_cast<unsigned char>(value >> (24 - 8 * i));
  };
  put_u32(0, static_cast<std::uint32_t>(image.width()));
  put_u32(4, static_cast<std::uint32_t>(image.height()));
  header[8] = 8;  // bits per channel; compression, filter and interlace methods stay 0
  header[9] = keep_alpha ? color_type_rgba : color_type_rgb;
  return header;
}

}  // namespace

QByteArray encode_png(const QImage& source, bool keep_alpha) {
  const QImage image = keep_alpha ? source.convertToFormat(QImage::Format_RGBA8888)
                                  : source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  thread_local std::vector<unsigned char> scanlines;
  thread_local std::vector<unsigned char> compressed;
  thread_local Deflater deflater;
  filter_scanlines(image, keep_alpha, scanlines);
  deflater.compress(scanlines, compressed);

  const auto header = header_of(image, keep_alpha);
  QByteArray out;
  out.reserve(static_cast<qsizetype>(compressed.size() + 64));
  out.append(reinterpret_cast<const char*>(png_signature.data()), png_signature.size());
  append_chunk(out, "IHDR", header.data(), header.size());
  append_chunk(out, "IDAT", compressed.data(), compressed.size());
  append_chunk(out, "IEND", nullptr, 0);
  return out;
}

}  // namespace morvane::render
