#pragma once
// The gzip container of project files, in memory. Inflating is bounded: a stream that would
// grow past the limit is refused as soon as it does, before the memory is taken.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <streambuf>
#include <vector>

namespace morvane {

struct GzipError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One gzip member of `data`; level 1 is zlib's fastest, 9 its smallest.
std::vector<uint8_t> gzip_compress(std::span<const uint8_t> data, int level);

// The same for content written piece by piece, through `write` or as the buffer of a
// std::ostream (give that stream std::ios::badbit as its exceptions, so that a failure here
// reaches the caller): content streamed in is never held uncompressed as a whole.
class GzipWriter : public std::streambuf {
 public:
  explicit GzipWriter(int level);
  ~GzipWriter() override;
  GzipWriter(const GzipWriter&) = delete;
  GzipWriter& operator=(const GzipWriter&) = delete;

  void write(std::span<const uint8_t> data);
  // Ends the member and hands over its bytes; nothing may be written after.
  std::vector<uint8_t> finish();

 protected:
  int_type overflow(int_type ch) override;
  std::streamsize xsputn(const char* data, std::streamsize size) override;

 private:
  void compress_staged();
  void compress(const uint8_t* data, size_t size, bool last);

  struct State;
  std::unique_ptr<State> state_;
  std::array<char, size_t{1} << 16> staging_;
};

bool has_gzip_magic(std::span<const uint8_t> data);

// The content of the single gzip member `data`. Throws GzipError when `data` is no gzip
// stream, is cut short, fails its checksum, carries bytes after its end or would inflate to
// more than `max_size` bytes.
std::vector<uint8_t> gzip_inflate(std::span<const uint8_t> data, size_t max_size);

// The same, inflated in pieces as the reader asks for them: a decoder fed from here holds
// only what it has built, never the whole content. The errors are those of gzip_inflate;
// those found at the stream's end (truncation, checksum, trailing bytes) arrive with the
// last read.
class GzipReader {
 public:
  GzipReader(std::span<const uint8_t> data, size_t max_size);
  ~GzipReader();
  GzipReader(const GzipReader&) = delete;
  GzipReader& operator=(const GzipReader&) = delete;

  // Up to `size` bytes of content; 0 only at its end.
  size_t read(uint8_t* into, size_t size);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace morvane
