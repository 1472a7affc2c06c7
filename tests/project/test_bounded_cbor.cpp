// The CBOR decoder's guard against string chunks nested inside one another: forbidden by the
// standard, and refused here before the decoder follows them; well-formed chunked strings
// still decode, also when the pieces of the stream split their heads and payloads.

#include <gtest/gtest.h>

#include "project/bounded_cbor.h"

namespace morvane::testing {
namespace {

using Bytes = std::vector<uint8_t>;

// Decodes `bytes` handed out `piece` bytes at a time.
nlohmann::ordered_json decode_in_pieces(const Bytes& bytes, size_t piece) {
  size_t at = 0;
  const CborSource source = [&](uint8_t* into, size_t size) {
    const size_t n = std::min({size, piece, bytes.size() - at});
    std::copy_n(bytes.data() + at, n, into);
    at += n;
    return n;
  };
  return parse_cbor(source);
}

TEST(CborChunks, ChunkedStringsDecodeWhateverThePieces) {
  // {"t": "abc" as the chunks "ab" and "c", "b": h'0102' as one chunk, "n": 1.5 as a half float}
  const Bytes item{0xa3, 0x61, 't', 0x7f, 0x62, 'a', 'b', 0x61, 'c', 0xff, 0x61, 'b', 0x5f, 0x42, 1, 2, 0xff,
                   0x61, 'n', 0xf9, 0x3e, 0x00};
  for (size_t piece : {1u, 2u, 3u, 64u}) {
    const auto value = decode_in_pieces(item, piece);
    EXPECT_EQ(value["t"], "abc") << piece;
    const auto& bytes = value["b"].get_binary();
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), (Bytes{1, 2})) << piece;
    EXPECT_EQ(value["n"], 1.5) << piece;
  }
  // A long definite-length string whose payload holds bytes that look like indefinite heads.
  Bytes text{0x79, 0x01, 0x00};
  text.resize(3 + 256, 0x7f);
  EXPECT_EQ(decode_in_pieces(text, 7).get_ref<const std::string&>().size(), 256u);
}

TEST(CborChunks, NestedOrForeignChunksAreRefusedWithoutRecursion) {
  Bytes nested_bytes(200'000, 0x5f);
  Bytes nested_texts(200'000, 0x7f);
  const std::vector<Bytes> refused{
      nested_bytes,
      nested_texts,
      {0x7f, 0x7f, 0x61, 'a', 0xff, 0xff},  // one level is already forbidden
      {0x7f, 0x41, 'a', 0xff},              // a byte-string chunk in a text string
      {0x5f, 0x01, 0xff},                   // an integer in a byte string
      {0xa1, 0x7f, 0x5f, 0xff, 0xff, 0x01}, // as a map key
  };
  for (const Bytes& item : refused) {
    try {
      parse_cbor(item);
      FAIL() << "decoded a forbidden chunk";
    } catch (const CborError& e) {
      EXPECT_NE(std::string(e.what()).find("not valid CBOR"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace morvane::testing
