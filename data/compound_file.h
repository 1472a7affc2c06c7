#pragma once
// The compound-file container (OLE2) of legacy Office documents: a small file system of
// sectors chained through an allocation table. Every sector number, chain and size read
// from the file is checked; a malformed container throws ReadError.

#include <string>
#include <string_view>

namespace morvane {

// True when `bytes` starts with the compound-file signature.
bool is_compound_file(std::string_view bytes);

// The contents of the first stream named `name` (compared without regard to ASCII case);
// `found` tells whether there is one.
std::string compound_file_stream(std::string_view file, std::u16string_view name, bool& found);

}  // namespace morvane
