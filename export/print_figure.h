#pragma once
// Figures as a document places them: an image of 300 pixels per inch of the width it takes on
// the page, its text at the points it shows on screen (never below 8 points).

#include <string>

#include "plots/figure.h"

namespace morvane {

inline constexpr double kPrintPixelsPerInch = 300;

// Where the documents place their figures, in inches of width.
inline constexpr double kResultsFigureInches = 5.5;
inline constexpr double kDescriptivesFigureInches = 5.0;

struct PrintFigure {
  Figure figure;  // with its fonts sized for the page
  double scale;   // image pixels per layout pixel
};

// The figure prepared for a picture `width_inches` wide. Throws std::invalid_argument for a
// figure the renderer refuses (a side above its limit).
PrintFigure print_figure(const Figure& figure, double width_inches);

// Renders print_figure() to a PNG file; throws std::runtime_error when it cannot be written.
void write_print_png(const Figure& figure, double width_inches, const std::string& path);

}  // namespace morvane
