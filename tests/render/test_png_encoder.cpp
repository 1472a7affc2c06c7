// The figure PNG encoder must be lossless: decoding its files gives back every pixel.

#include <gtest/gtest.h>

#include <QImage>
#include <random>

#include "plots/render/png_encoder.h"

namespace {

using morvane::render::encode_png;

// Flat areas with lines and noise: the runs, repeated rows and random bytes figures mix.
QImage test_image(int width, int height, bool translucent) {
  // The pixel format decides whether the source has an alpha channel. RGB32 keeps its alpha byte
  // at 255, so opaque cases carry no translucency.
  QImage image(width, height, translucent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  std::mt19937 generator(7);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Picks one pixel in eleven along a row, shifted from row to row: x = 0, 11, 22 in row 0 and
      // x = 9, 20 in row 1.
      const bool noisy = (x * 7 + y * 3) % 11 == 0;
      const int r = noisy ? byte(generator) : (y % 5 == 0 ? 30 : 250);
      const int g = noisy ? byte(generator) : x % 256;
      const int b = noisy ? byte(generator) : 128;
      const int a = translucent ? (x + y) % 256 : 255;
      image.setPixel(x, y, qRgba(r, g, b, a));
    }
  return image;
}

TEST(PngEncoder, DecodesToTheSamePixels) {
  struct Case { int width, height; bool translucent; };
  for (const Case c : {Case{1, 1, false}, Case{3, 7, false}, Case{801, 601, false}, Case{5, 4, true}, Case{64, 33, true}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.translucent ? " translucent" : ""));
    const QImage original = test_image(c.width, c.height, c.translucent);
    const QByteArray file = encode_png(original, c.translucent);
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(file, "PNG"));
    ASSERT_EQ(decoded.size(), original.size());
    EXPECT_EQ(decoded.hasAlphaChannel(), c.translucent);
    const auto format = c.translucent ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    // Both sides go to one format first, since the decoder may choose another storage format and
    // the comparison is about pixels.
    EXPECT_EQ(decoded.convertToFormat(format), original.convertToFormat(format));
  }
}

TEST(PngEncoder, OpaqueOutputDropsTheAlphaChannel) {
  const QImage original = test_image(10, 10, true);
  QImage decoded;
  ASSERT_TRUE(decoded.loadFromData(encode_png(original, false), "PNG"));
  EXPECT_FALSE(decoded.hasAlphaChannel());
  // Pixel (3, 4) has alpha (3 + 4) % 256 = 7. The expected red comes from the premultiplied form,
  // where colours are scaled by alpha, so dropping alpha must not simply keep the stored red.
  EXPECT_EQ(qRed(decoded.pixel(3, 4)), qRed(original.convertToFormat(QImage::Format_ARGB32_Premultiplied).pixel(3, 4)));
}

}  // namespace
