/*
 * Compresses and inflates gzip data in memory with zlib. The writer gathers small writes in a
 * staging buffer and deflates them into a growing vector, which finish hands over. Inflating comes
 * in two forms, one filling a whole vector and one filling the caller's buffer piece by piece, and
 * both apply the same size limit and the same tests for corrupt, truncated and trailing data.
 * Every zlib loop sets the stream's pointers anew for each call and advances its own
 * 64-bit-capable counters by what zlib used.
 */
#include "project/gzip_stream.h"

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <string>

namespace morvane {
namespace {

constexpr int kGzipWindow = 15 + 16;      // 32 KiB window, gzip header and trailer
constexpr size_t kChunk = size_t{1} << 30;  // zlib counts in 32-bit units

// Hands zlib at most kChunk bytes of input and of output per call and books what it used.
struct ZlibCursor {
  z_stream stream{};
  size_t consumed = 0, produced = 0;

  // The pointers are recomputed from the counters on each call, so the caller may resize `out`
  // between steps.
  template <class Step>
  int step(std::span<const uint8_t> in, std::vector<uint8_t>& out, Step call) {
    const size_t in_chunk = std::min(kChunk, in.size() - consumed);
    const size_t out_chunk = std::min(kChunk, out.size() - produced);
    stream.next_in = const_cast<Bytef*>(in.data() + consumed);
    stream.avail_in = static_cast<uInt>(in_chunk);
    stream.next_out = out.data() + produced;
    stream.avail_out = static_cast<uInt>(out_chunk);
    const int rc = call(&stream, consumed + in_chunk == in.size());
    consumed += in_chunk - stream.avail_in;
    produced += out_chunk - stream.avail_out;
    return rc;
  }
};

// zlib leaves msg null for some errors, and a null must not be made into a string.
std::string zlib_message(const z_stream& z, const char* fallback) { return z.msg ? z.msg : fallback; }

}  // namespace

bool has_gzip_magic(std::span<const uint8_t> data) {
  return data.size() >= 2 && data[0] == 0x1f && data[1] == 0x8b;
}

// zlib's internal state points back to its z_stream, so the stream must stay at one address from
// init to end; the heap allocation gives it that.
struct GzipWriter::State {
  z_stream stream{};
  std::vector<uint8_t> out;
  size_t produced = 0;
};

GzipWriter::GzipWriter(int level) : state_(std::make_unique<State>()) {
  if (deflateInit2(&state_->stream, level, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw GzipError("the compressor could not start");
  setp(staging_.data(), staging_.data() + staging_.size());
}

GzipWriter::~GzipWriter() { deflateEnd(&state_->stream); }

// Feeds `size` bytes to deflate and returns when all are taken or, with `last`, when the gzip
// trailer is out. Output that zlib still holds back without `last` comes out in a later call.
void GzipWriter::compress(const uint8_t* data, size_t size, bool last) {
  z_stream& z = state_->stream;
  std::vector<uint8_t>& out = state_->out;
  size_t consumed = 0;
  for (;;) {
    // Grows by half, but by at least 64 KiB: 0, 65536, 131072, 196608, 294912. It also ensures
    // that deflate has room for output on each pass.
    if (state_->produced == out.size()) out.resize(out.size() + std::max<size_t>(out.size() / 2, size_t{1} << 16));
    const size_t in_chunk = std::min(kChunk, size - consumed);
    const size_t out_chunk = std::min(kChunk, out.size() - state_->produced);
    z.next_in = const_cast<Bytef*>(data + consumed);
    z.avail_in = static_cast<uInt>(in_chunk);
    z.next_out = out.data() + state_->produced;
    z.avail_out = static_cast<uInt>(out_chunk);
    // Z_FINISH may go only with the chunk that reaches the end of the input, as deflate takes no
    // new input after it.
    const bool final_chunk = last && consumed + in_chunk == size;
    const int rc = deflate(&z, final_chunk ? Z_FINISH : Z_NO_FLUSH);
    // Z_BUF_ERROR is let through: it means that no progress was possible, as when an empty staging
    // buffer is flushed, and the stream remains usable.
    if (rc == Z_STREAM_ERROR) throw GzipError("the compressor failed: " + zlib_message(z, "stream error"));
    consumed += in_chunk - z.avail_in;
    state_->produced += out_chunk - z.avail_out;
    if (rc == Z_STREAM_END) return;
    // Done with this input once zlib took all of it and had room to spare for its output.
    if (!last && consumed == size && z.avail_out > 0) return;
  }
}

void GzipWriter::compress_staged() {
  compress(reinterpret_cast<const uint8_t*>(pbase()), static_cast<size_t>(pptr() - pbase()), false);
  setp(staging_.data(), staging_.data() + staging_.size());
}

// Called when the staging buffer has no room for `ch`. Flushing first leaves room for it; an eof
// just flushes, and not_eof reports success.
GzipWriter::int_type GzipWriter::overflow(int_type ch) {
  compress_staged();
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  *pptr() = traits_type::to_char_type(ch);
  pbump(1);
  return ch;
}

std::streamsize GzipWriter::xsputn(const char* data, std::streamsize size) {
  const auto n = static_cast<size_t>(size);
  // Staged bytes must be compressed before newer ones to keep the content in order. A block of
  // 65536 bytes or more can fit without this flush only when the buffer is empty, so it may then
  // bypass the buffer.
  if (n > static_cast<size_t>(epptr() - pptr())) compress_staged();
  if (n >= staging_.size()) {
    compress(reinterpret_cast<const uint8_t*>(data), n, false);
  } else {
    std::copy_n(data, n, pptr());
    pbump(static_cast<int>(n));
  }
  return size;
}

void GzipWriter::write(std::span<const uint8_t> data) {
  xsputn(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// The staged bytes go in first, then an empty final call makes zlib write its remaining output and
// the trailer. The vector is cut to the bytes produced, since it grows ahead of need.
std::vector<uint8_t> GzipWriter::finish() {
  compress_staged();
  compress(nullptr, 0, true);
  state_->out.resize(state_->produced);
  return std::move(state_->out);
}

std::vector<uint8_t> gzip_compress(std::span<const uint8_t> data, int level) {
  GzipWriter writer(level);
  writer.write(data);
  return writer.finish();
}

std::vector<uint8_t> gzip_inflate(std::span<const uint8_t> data, size_t max_size) {
  if (!has_gzip_magic(data)) throw GzipError("it is not a gzip stream");
  ZlibCursor z;
  if (inflateInit2(&z.stream, kGzipWindow) != Z_OK) throw GzipError("the decompressor could not start");
  // Releases zlib's memory on every exit, including the throws below.
  const std::unique_ptr<z_stream, decltype(&inflateEnd)> end(&z.stream, inflateEnd);
  // One byte beyond the limit tells a stream of exactly max_size bytes from a larger one.
  const size_t capacity = max_size + 1;
  // Starts from a guess of four times the input, at least 64 KiB and never above the capacity.
  // With max_size 100 the buffer has 101 bytes: a 100-byte stream ends inside it, while byte 101
  // trips the limit.
  std::vector<uint8_t> out(std::min(capacity, std::max<size_t>(size_t{1} << 16, data.size() * 4)));
  for (;;) {
    const int rc = z.step(data, out, [](z_stream* s, bool) { return inflate(s, Z_NO_FLUSH); });
    if (z.produced > max_size)
      throw GzipError("it would inflate to more than " + std::to_string(max_size) + " bytes");
    if (rc == Z_STREAM_END) break;
    // zlib reports a wrong checksum as Z_DATA_ERROR too, so a damaged trailer ends here.
    if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT)
      throw GzipError("its compressed data is corrupt (" + zlib_message(z.stream, "data error") + ")");
    if (rc == Z_MEM_ERROR) throw GzipError("there is not enough memory to decompress it");
    // A full buffer can always grow here, because one filled to the capacity has already failed
    // the limit. Room left over with all input used means that the stream lacks its end.
    if (z.produced == out.size()) {
      out.resize(std::min(capacity, out.size() * 2));
    } else if (z.consumed == data.size()) {
      throw GzipError("it is cut short: the gzip stream ends before its last block");
    }
  }
  // inflate stops after the first member, so a second gzip member appended to it counts as
  // trailing data.
  if (z.consumed != data.size()) throw GzipError("it carries data after the end of its gzip stream");
  out.resize(z.produced);
  return out;
}

struct GzipReader::State {
  std::span<const uint8_t> data;
  size_t max_size;
  z_stream stream{};
  size_t consumed = 0, produced = 0;
  bool ended = false;
};

GzipReader::GzipReader(std::span<const uint8_t> data, size_t max_size) : state_(std::make_unique<State>()) {
  if (!has_gzip_magic(data)) throw GzipError("it is not a gzip stream");
  state_->data = data;
  state_->max_size = max_size;
  if (inflateInit2(&state_->stream, kGzipWindow) != Z_OK) throw GzipError("the decompressor could not start");
}

GzipReader::~GzipReader() { inflateEnd(&state_->stream); }

// Loops until `size` bytes are there or the stream ends, so a short count means the end. If the
// content exactly fills the request, the trailer may remain unread until the next call, which then
// returns 0 or throws.
size_t GzipReader::read(uint8_t* into, size_t size) {
  State& z = *state_;
  size_t got = 0;
  while (got < size && !z.ended) {
    const size_t in_chunk = std::min(kChunk, z.data.size() - z.consumed);
    const size_t out_chunk = std::min(kChunk, size - got);
    z.stream.next_in = const_cast<Bytef*>(z.data.data() + z.consumed);
    z.stream.avail_in = static_cast<uInt>(in_chunk);
    z.stream.next_out = into + got;
    z.stream.avail_out = static_cast<uInt>(out_chunk);
    const int rc = inflate(&z.stream, Z_NO_FLUSH);
    z.consumed += in_chunk - z.stream.avail_in;
    const size_t made = out_chunk - z.stream.avail_out;
    got += made;
    z.produced += made;
    // Tested after the bytes are written to `into`, so the caller's buffer may already hold
    // content past the limit when this throws.
    if (z.produced > z.max_size)
      throw GzipError("it would inflate to more than " + std::to_string(z.max_size) + " bytes");
    if (rc == Z_STREAM_END) {
      z.ended = true;
      if (z.consumed != z.data.size()) throw GzipError("it carries data after the end of its gzip stream");
      break;
    }
    if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT)
      throw GzipError("its compressed data is corrupt (" + zlib_message(z.stream, "data error") + ")");
    if (rc == Z_MEM_ERROR) throw GzipError("there is not enough memory to decompress it");
    // Both conditions are needed: with all input taken, zlib may still have output to deliver, and
    // that is no truncation.
    if (made == 0 && z.consumed == z.data.size())
      throw GzipError("it is cut short: the gzip stream ends before its last block");
  }
  return got;
}

}  // namespace morvane
