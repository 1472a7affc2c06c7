#pragma once
#include <optional>
#include <string_view>

namespace morvane {

// Proposes the delimiter of a delimited-text sample, or nothing when no character splits
// the sample's lines consistently. Any punctuation character, tab or space may be
// proposed; the caller decides which it accepts.
//
// Method: for every candidate character, count its occurrences outside double quotes on
// each complete line of the sample; a candidate is consistent when it occurs on every line
// the same non-zero number of times (with a tolerance of one line in ten for ragged
// samples). Among consistent candidates the usual delimiters win in the order
// , tab ; | : space, then the one splitting lines into the most fields.
std::optional<char> sniff_delimiter(std::string_view sample);

}  // namespace morvane
