#pragma once
// Writing the figures a command built as PNG files, for people to look at.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "plots/figure.h"

namespace morvane::cli {

// Renders each (file stem, figure) into DIR/stem.png on every core; creates DIR. A figure that
// cannot be drawn fails only its own file: the result lists those as "{stem}.png: {reason}",
// in the order given.
std::vector<std::string> write_png_figures(const std::string& dir,
                                           const std::vector<std::pair<std::string, const Figure*>>& figures);

// The same for `count` figures that `figure_at(i)` builds when they are rendered, so that only
// the figures being rendered are held.
using FigureMaker = std::function<std::pair<std::string, Figure>(size_t)>;
std::vector<std::string> write_png_figures(const std::string& dir, size_t count, const FigureMaker& figure_at);

}  // namespace morvane::cli
