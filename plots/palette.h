#pragma once
// The D3 Category10 colours as "rgb(r, g, b)" texts, the form the plot editor parses.

#include <array>
#include <cstddef>
#include <string>

namespace morvane {

inline constexpr std::array<const char*, 10> PALETTE = {
    "rgb(31, 119, 180)",  "rgb(255, 127, 14)", "rgb(44, 160, 44)",   "rgb(214, 39, 40)",
    "rgb(148, 103, 189)", "rgb(140, 86, 75)",  "rgb(227, 119, 194)", "rgb(127, 127, 127)",
    "rgb(188, 189, 34)",  "rgb(23, 190, 207)"};

// Palette colour i, cycling after the tenth.
inline std::string palette_color(size_t i) { return PALETTE[i % PALETTE.size()]; }

}  // namespace morvane
