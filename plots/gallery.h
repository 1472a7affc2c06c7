#pragma once
// Every figure builder on built-in sample data, including the awkward cases (all-equal
// values, outliers on both sides, twelve categories, mixed numbers and texts, one-minute
// date-time steps), so people can look at the figures.

#include <functional>
#include <string>
#include <vector>

#include "plots/figure.h"

namespace morvane {

struct GalleryEntry {
  std::string builder;    // e.g. "desc_histogram"
  std::string case_name;  // e.g. "outliers_both_sides"
  std::function<TypedFigure()> build;

  std::string file_name() const { return builder + "_" + case_name + ".png"; }
};

std::vector<GalleryEntry> gallery_entries();

// The figures of the analyses with more than two variables and of survival analysis.
void add_analysis_figures(std::vector<GalleryEntry>& out);

}  // namespace morvane
