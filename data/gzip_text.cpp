/*
 * Inflates gzip data held in memory into one string, joining the members when several follow each
 * other. The output buffer grows by doubling up to a limit tied to the compressed size, so a small
 * input cannot claim unbounded memory.
 */
#include "data/gzip_text.h"

#include <zlib.h>

#include <algorithm>

#include "data/loader_error.h"

namespace morvane {
namespace {

constexpr size_t kMaxRatio = 100;
// The larger of the two bounds applies: 100 KiB of input may still inflate to 64 MiB, and 1 MiB
// may inflate to 100 MiB.
constexpr size_t kAlwaysAllowed = 64u << 20;

// Inflates one member after another; zlib stops at each member's end.
class Inflater {
 public:
  Inflater() {
    // 15 selects the largest window, and adding 16 makes zlib expect a gzip header and trailer.
    if (inflateInit2(&stream_, 15 + 16) != Z_OK) throw ReadError("The decompressor cannot start.");
  }
  ~Inflater() { inflateEnd(&stream_); }
  // A copy would share zlib's internal state and end it twice.
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  z_stream* operator->() { return &stream_; }
  z_stream* get() { return &stream_; }

 private:
  z_stream stream_{};
};

}  // namespace

bool is_gzip(std::string_view bytes) { return bytes.size() >= 2 && bytes[0] == '\x1f' && bytes[1] == '\x8b'; }

std::string gunzip(std::string_view compressed, const std::string& what) {
  const size_t limit = std::max(kAlwaysAllowed, compressed.size() * kMaxRatio);
  std::string out;
  out.resize(std::min(limit, std::max<size_t>(compressed.size() * 4, 1 << 16)));
  Inflater z;
  z->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  z->avail_in = static_cast<uInt>(std::min<size_t>(compressed.size(), UINT32_MAX));
  size_t produced = 0;
  while (true) {
    if (produced == out.size()) {
      if (out.size() >= limit)
        throw ReadError(what + " inflates to more than " + std::to_string(limit >> 20) +
                        " MiB, over a hundred times its size: it does not hold a data table.");
      out.resize(std::min(limit, out.size() * 2));
    }
    // The output pointer is set anew in each round because resize may have moved the buffer.
    z->next_out = reinterpret_cast<Bytef*>(out.data() + produced);
    z->avail_out = static_cast<uInt>(std::min<size_t>(out.size() - produced, UINT32_MAX));
    const int status = inflate(z.get(), Z_NO_FLUSH);
    produced = out.size() - z->avail_out;
    if (status == Z_STREAM_END) {
      if (z->avail_in == 0) break;
      if (!is_gzip({reinterpret_cast<const char*>(z->next_in), z->avail_in})) break;  // trailing padding
      // The reset prepares for the next member but keeps the input position, and produced is
      // untouched, so its output is appended.
      inflateReset(z.get());
      continue;
    }
    // Output space is always left at the call, so a buffer error with no input means the stream
    // stopped before its end.
    if (status == Z_BUF_ERROR && z->avail_in == 0)
      throw ReadError(what + " is cut off: its compressed data ends early.");
    if (status != Z_OK && status != Z_BUF_ERROR)
      throw ReadError(what + " is not readable gzip data (" + std::string(z->msg ? z->msg : "corrupt") + ").");
  }
  out.resize(produced);
  return out;
}

}  // namespace morvane
