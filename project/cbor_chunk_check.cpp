#include "project/cbor_chunk_check.h"

#include <algorithm>

#include "project/bounded_cbor.h"

namespace morvane {
namespace {

constexpr uint8_t kByteString = 2, kTextString = 3;
constexpr uint8_t kIndefinite = 31, kBreak = 0xff;

bool is_string(uint8_t major) { return major == kByteString || major == kTextString; }

}  // namespace

void CborChunkCheck::scan(std::span<const uint8_t> bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    if (skip_ > 0) {
      const uint64_t n = std::min<uint64_t>(skip_, bytes.size() - at);
      skip_ -= n;
      at += n;
    } else if (argument_bytes_ > 0) {
      argument_ = (argument_ << 8) | bytes[at++];
      if (--argument_bytes_ == 0) argument_complete();
    } else {
      head(bytes[at++]);
    }
  }
}

void CborChunkCheck::head(uint8_t initial) {
  major_ = initial >> 5;
  const uint8_t info = initial & 0x1f;
  if (open_string_major_ >= 0) {
    if (initial == kBreak) {
      open_string_major_ = -1;
      return;
    }
    if (major_ != open_string_major_ || info == kIndefinite)
      throw CborError("its content is not valid CBOR (a chunk of an indefinite-length string is no definite-length "
                      "string of the same kind)");
  }
  argument_ = 0;
  if (info < 24) {
    argument_ = info;
    argument_complete();
  } else if (info <= 27) {
    argument_bytes_ = uint8_t{1} << (info - 24);
  } else if (info == kIndefinite && is_string(major_)) {
    open_string_major_ = major_;
  }
  // Reserved and other indefinite heads carry no argument here; the decoder refuses or
  // follows them itself.
}

void CborChunkCheck::argument_complete() {
  // Only strings carry a payload; a simple value or float holds its bits in the argument.
  if (is_string(major_)) skip_ = argument_;
}

}  // namespace morvane
