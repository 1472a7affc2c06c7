#pragma once
// Line dashes: "solid", "dot", "dash", "longdash", "dashdot", "longdashdot" or a list of
// lengths in pixels such as "5px,10px,2px".

#include <QPen>

#include "plots/render/json_read.h"

namespace morvane::render {

// Sets the dash pattern of `pen` (whose width is already set) from a `dash` attribute.
void apply_dash(QPen& pen, const Json& dash);

}  // namespace morvane::render
