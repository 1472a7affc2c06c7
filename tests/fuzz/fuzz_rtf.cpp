// RTF documents: the text the loader takes its table from.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/csv_reader.h"
#include "data/loader_error.h"
#include "data/rtf_to_text.h"
#include "data/text_source.h"

// Converts the input to plain text and parses that as a tab-delimited table; a ReadError at any
// step is an accepted refusal, while unrelated exceptions escape.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace morvane;
  const std::string_view raw{reinterpret_cast<const char*>(data), size};
  try {
    require_text(raw, "The file");
    const std::string text = rtf_to_text(raw);
    read_delimited(text, '\t');
  } catch (const ReadError&) {
  }
  return 0;
}
