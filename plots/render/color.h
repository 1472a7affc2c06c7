#pragma once
// Colours as figure descriptions write them: "rgb(r, g, b)", "rgba(r, g, b, a)", "#rgb",
// "#rrggbb", "#rrggbbaa" or a CSS colour name.

#include <QColor>
#include <optional>

#include "plots/render/json_read.h"

namespace morvane::render {

std::optional<QColor> parse_color(const Json& value);

// Colour i of the default colour cycle (the D3 Category10 colours, repeated).
QColor cycle_color(std::size_t i);

// Colour i of the pie's default cycle: the ten colours, then each 20% lighter, then each 20%
// darker, as the interactive page extends them for pie slices.
QColor pie_cycle_color(std::size_t i);

// `color` with its alpha multiplied by `opacity`.
QColor with_opacity(QColor color, double opacity);

// Black or white, whichever reads better on `background`.
QColor contrasting_text(const QColor& background);

}  // namespace morvane::render
