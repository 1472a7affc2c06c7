#pragma once
// Windows that fit the screen they open on, whatever its size and scale.

#include <QSize>

class QWidget;

namespace morvane {

// The part of a screen a window may take: 90 % of its available area.
inline constexpr double MAX_SCREEN_SHARE = 0.9;

// `wanted` limited to 90 % of `available` in each direction.
QSize fitted_size(QSize wanted, QSize available);

// Sizes `window` to `wanted` within 90 % of the available area of the screen `parent` is on
// (the primary screen without a parent), and centres it on `parent`, kept inside that area.
void fit_window(QWidget* window, QSize wanted, const QWidget* parent);

}  // namespace morvane
