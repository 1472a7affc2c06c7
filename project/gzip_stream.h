#pragma once
// The gzip container of project files, in memory. Inflating is bounded: a stream that would
// grow past the limit is refused as soon as it does, before the memory is taken.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace morvane {

struct GzipError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One gzip member of `data`; level 1 is zlib's fastest, 9 its smallest.
std::vector<uint8_t> gzip_compress(std::span<const uint8_t> data, int level);

bool has_gzip_magic(std::span<const uint8_t> data);

// The content of the single gzip member `data`. Throws GzipError when `data` is no gzip
// stream, is cut short, fails its checksum, carries bytes after its end or would inflate to
// more than `max_size` bytes.
std::vector<uint8_t> gzip_inflate(std::span<const uint8_t> data, size_t max_size);

}  // namespace morvane
