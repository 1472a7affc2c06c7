// Delimited text in any of the loader's encodings and conventions, as standard input and the
// clipboard reach it: gzip, byte-order marks, the Windows-1252 fallback, the delimiter and
// the number format found from the first lines, then the whole table.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/fileloader.h"
#include "data/loader_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace morvane;
  try {
    FileLoader().load_text(std::string(reinterpret_cast<const char*>(data), size), "The input");
  } catch (const ReadError&) {
  } catch (const LoaderError&) {
  }
  return 0;
}
