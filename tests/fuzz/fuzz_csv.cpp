// Delimited text as the loader reads it: the delimiter guessed from the sample, then the table.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/csv_reader.h"
#include "data/csv_sniffer.h"
#include "data/loader_error.h"
#include "data/text_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace morvane;
  const std::string_view text = strip_bom({reinterpret_cast<const char*>(data), size});
  try {
    require_text(text, "The file");
    const auto guessed = sniff_delimiter(text.substr(0, 1024));
    read_delimited(text, guessed && std::string_view("\t,;|").find(*guessed) != std::string_view::npos ? *guessed : ',');
  } catch (const ReadError&) {
  } catch (const LoaderError&) {
  }
  return 0;
}
