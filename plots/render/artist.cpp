/*
 * Supplies a trace's default axis values from its "x" or "y" entry.
 */
#include "plots/render/artist.h"

namespace morvane::render {

const Json& Artist::positions(char letter) const { return info[letter == 'x' ? "x" : "y"]; }

}  // namespace morvane::render
