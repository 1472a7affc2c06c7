// Project files: gzip, the bounded CBOR decoder and the record's structure.
#include <cstddef>
#include <cstdint>
#include <span>

#include "project/project_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    morvane::project_from_bytes(std::span<const uint8_t>(data, size));
  } catch (const morvane::ProjectError&) {
  }
  return 0;
}
