// Legacy Excel workbooks: the compound-file container and the BIFF8 records.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/loader_error.h"
#include "data/xls_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    morvane::read_xls_bytes({reinterpret_cast<const char*>(data), size});
  } catch (const morvane::ReadError&) {
  }
  return 0;
}
