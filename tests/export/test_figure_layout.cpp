// Figures as the reports print them read cleanly: no text stands on another, whatever the
// builder, once the text is sized for the page.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "export/print_figure.h"
#include "plots/gallery.h"
#include "plots/render/render.h"
#include "text_boxes.h"

namespace morvane {
namespace {

TEST(FigureLayout, PrintedGalleryFiguresHaveNoOverlappingTexts) {
  render::ensure_gui_application();
  std::vector<std::string> crowded;
  size_t checked = 0;
  for (const GalleryEntry& entry : gallery_entries()) {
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

// Texts of points that stand close move to a free side, and one that finds none is left out;
// none runs past the panel's edge.
TEST(FigureLayout, PointTextsMoveAsideOrGoRatherThanCoverEachOther) {
  render::ensure_gui_application();
  const auto boxes_of = [](Figure x, Figure labels) {
    const Figure figure = {
        {"data",
         {{{"type", "scatter"}, {"mode", "markers+text"}, {"x", x}, {"y", Figure::array({1, 1, 1, 1, 1, 1, 1, 1, 1, 1})},
           {"text", labels}, {"textposition", "middle right"}}}},
        {"layout", {{"width", 400}, {"height", 300}, {"xaxis", {{"range", {0, 3}}}}, {"yaxis", {{"range", {0, 2}}}}}}};
    return testing::text_boxes(figure);
  };
  const auto find = [](const std::vector<testing::TextBox>& boxes, const char* text) {
    const auto it = std::find_if(boxes.begin(), boxes.end(), [&](const auto& box) { return box.text == text; });
    return it == boxes.end() ? QRectF() : it->outline().boundingRect();
  };
  const auto close = boxes_of({1.0, 1.02, 3.0}, {"10.55", "10.56", "edge"});
  EXPECT_TRUE(testing::overlapping(close).empty());
  EXPECT_FALSE(find(close, "10.55").isEmpty());
  EXPECT_FALSE(find(close, "10.56").isEmpty());
  ASSERT_FALSE(find(close, "edge").isEmpty());
  EXPECT_LT(find(close, "edge").right(), find(close, "3").center().x()) << "the text at the right edge turns left";

  const auto crowded = boxes_of(Figure::array({1, 1, 1, 1, 1, 1, 1, 1, 1, 1}),
                                Figure::array({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}));
  EXPECT_TRUE(testing::overlapping(crowded).empty());
  EXPECT_TRUE(find(crowded, "a").isValid() && find(crowded, "j").isEmpty()) << "the first are shown, the last left out";
}

}  // namespace
}  // namespace morvane
