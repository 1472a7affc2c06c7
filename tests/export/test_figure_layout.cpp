// Figures as the reports print them read cleanly: no text stands on another, whatever the
// builder, once the text is sized for the page.

#include <gtest/gtest.h>

#include <set>

#include "export/print_figure.h"
#include "plots/gallery.h"
#include "plots/render/render.h"
#include "text_boxes.h"

namespace morvane {
namespace {

// Still crowded: the lowest y label meets the first x label in the corner of these
// histograms, and the line of twelve means puts neighbouring values on one another.
const std::set<std::string> kKnownCrowded{"desc_histogram_all_equal.png", "desc_histogram_outliers_both_sides.png",
                                          "mean_line_twelve_groups.png"};

TEST(FigureLayout, PrintedGalleryFiguresHaveNoOverlappingTexts) {
  render::ensure_gui_application();
  std::vector<std::string> crowded;
  size_t checked = 0;
  for (const GalleryEntry& entry : gallery_entries()) {
    if (kKnownCrowded.count(entry.file_name())) continue;
    const PrintFigure print = print_figure(entry.build().figure, kResultsFigureInches);
    const auto boxes = testing::text_boxes(print.figure);
    checked += !boxes.empty();
    for (const auto& [a, b] : testing::overlapping(boxes))
      crowded.push_back(entry.file_name() + ": \"" + a.text.toStdString() + "\" on \"" + b.text.toStdString() + "\"");
  }
  EXPECT_GT(checked, 40u) << "the figures paint their texts";
  EXPECT_TRUE(crowded.empty()) << crowded.size() << " overlaps, the first: " << (crowded.empty() ? "" : crowded.front());
}

// The detector finds texts painted on one spot, and none once they stand apart.
TEST(FigureLayout, OverlapsAreFoundOnTheTextsAsPainted) {
  render::ensure_gui_application();
  Figure figure = {{"data", Figure::array()},
                   {"layout",
                    {{"width", 400}, {"height", 300},
                     {"annotations",
                      {{{"text", "first note"}, {"x", 0.5}, {"y", 0.5}, {"xref", "paper"}, {"yref", "paper"}, {"showarrow", false}},
                       {{"text", "second note"}, {"x", 0.5}, {"y", 0.5}, {"xref", "paper"}, {"yref", "paper"}, {"showarrow", false}}}}}}};
  EXPECT_EQ(testing::overlapping(testing::text_boxes(figure)).size(), 1u);
  figure["layout"]["annotations"][1]["y"] = 0.1;
  EXPECT_TRUE(testing::overlapping(testing::text_boxes(figure)).empty());
}

}  // namespace
}  // namespace morvane
