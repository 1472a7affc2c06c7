// OpenDocument spreadsheets as the loader reads them: the zip container, content.xml and its
// repeated rows and cells, every sheet's name.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/loader_error.h"
#include "data/ods_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace morvane;
  try {
    read_ods_bytes({reinterpret_cast<const char*>(data), size});
    read_ods_bytes({reinterpret_cast<const char*>(data), size}, "2");
  } catch (const ReadError&) {
  }
  return 0;
}
