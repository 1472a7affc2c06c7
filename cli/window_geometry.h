#pragma once
// Figure sizes of the desktop window that the command line stands in for.

#include "cli/command.h"

namespace morvane::cli {

// The descriptives worker's figure height for the window given by --window-height and
// --top-bar-height (a desktop window on a 1920 x 1080 screen by default).
double window_figure_height(const Args& args);
// The quick-statistics figure width: --width, or the window width x 5 / 9 - 30.
double quick_width(const Args& args);

}  // namespace morvane::cli
