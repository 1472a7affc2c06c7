#pragma once
// A flat scan of a CBOR stream that refuses an indefinite-length string whose chunks are not
// definite-length strings of its own kind. RFC 8949 (section 3.2.3) forbids such chunks; a
// decoder that follows them recurses once per nested chunk without opening any container, so
// a few bytes per level would exhaust its stack beneath every depth limit. The scan walks the
// item heads one after another and keeps a fixed amount of state, whatever the input.

#include <cstdint>
#include <span>

namespace morvane {

class CborChunkCheck {
 public:
  // Scans the next bytes of the stream; throws CborError at a forbidden chunk.
  void scan(std::span<const uint8_t> bytes);

 private:
  void head(uint8_t initial);
  void argument_complete();

  uint64_t argument_ = 0;
  uint64_t skip_ = 0;             // payload bytes of a definite-length string still to pass
  uint8_t argument_bytes_ = 0;    // bytes of the current head's argument still to read
  uint8_t major_ = 0;             // major type of the head being read
  int open_string_major_ = -1;    // 2 or 3 inside an indefinite-length string, else -1
};

}  // namespace morvane
