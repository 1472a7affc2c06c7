// Project files: gzip, the bounded CBOR decoder and the record's structure. An input without
// the gzip signature is taken as the record itself and wrapped here, so that mutations reach
// the decoder instead of dying in the compressed stream's checksum.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "project/gzip_stream.h"
#include "project/project_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);
  std::vector<uint8_t> wrapped;
  if (!morvane::has_gzip_magic(input)) wrapped = morvane::gzip_compress(input, 1);
  try {
    morvane::project_from_bytes(wrapped.empty() ? input : std::span<const uint8_t>(wrapped));
  } catch (const morvane::ProjectError&) {
  }
  return 0;
}
