/*
 * Works out figure sizes from window measures given as options, with constants as fallbacks.
 */
#include "cli/window_geometry.h"

namespace morvane::cli {
namespace {

constexpr double kWindowWidth = 1536;  // 80 % of a 1920 x 1080 screen
constexpr double kWindowHeight = 864;
constexpr double kTopBarHeight = 34;

double number_option(const Args& args, const std::string& name, double fallback) {
  const std::string text = option(args, name);
  if (text.empty()) return fallback;
  try {
    return std::stod(text);
  } catch (const std::exception&) {
    throw UsageError(name + " needs a number, not \"" + text + "\".");
  }
}

}  // namespace

double window_figure_height(const Args& args) {
  const double window = number_option(args, "--window-height", kWindowHeight);
  const double top_bar = number_option(args, "--top-bar-height", kTopBarHeight);
  // By default (864 - 4 * 34 - 60) * 0.5 = 334.
  return (window - 4 * top_bar - 60) * 0.5;
}

double quick_width(const Args& args) {
  // By default 1536 * 5 / 9 - 30, about 823.3. The fallback is computed first, so a malformed
  // --window-width is refused even beside --width.
  return number_option(args, "--width", number_option(args, "--window-width", kWindowWidth) * 5 / 9 - 30);
}

}  // namespace morvane::cli
