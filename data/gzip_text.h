#pragma once
// Gzip-compressed data files (data.csv.gz), inflated into memory.

#include <string>
#include <string_view>

namespace morvane {

// True when `bytes` start with the gzip signature.
bool is_gzip(std::string_view bytes);

// The inflated bytes of every gzip member in `compressed`. A data table compresses about ten
// times; more than a hundred times its compressed size (and above 64 MiB) is a bomb, not a
// table, and is refused before it fills the memory. Throws ReadError naming `what`.
std::string gunzip(std::string_view compressed, const std::string& what);

}  // namespace morvane
