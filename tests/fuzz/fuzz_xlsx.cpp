// Office Open XML workbooks: the zip container, the XML parts and the cells.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/loader_error.h"
#include "data/xlsx_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    morvane::read_xlsx_bytes({reinterpret_cast<const char*>(data), size});
  } catch (const morvane::ReadError&) {
  }
  return 0;
}
