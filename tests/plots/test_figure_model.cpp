// What every figure shares: type labels, the standard style read at build time, and the
// caller's size.

#include <gtest/gtest.h>

#include <set>

#include "app/gui_settings.h"
#include "plots/plot_designer.h"

using namespace morvane;

namespace {

// Three values are the least these tests need, because they look only at the layout every figure
// shares. The caller varies nothing but the size.
TypedFigure any_box(FigureSize size) { return PLotDesigner::desc_boxplot(Column::from_doubles({1, 2, 3}), "V", size); }

}  // namespace

TEST(FigureModel, TwentySixDistinctTypeLabels) {
  const std::set<std::string_view> labels(PlotTypes::ALL.begin(), PlotTypes::ALL.end());
  EXPECT_EQ(labels.size(), 26u);
  EXPECT_TRUE(labels.count("Stack Bar - (%)"));
  EXPECT_TRUE(labels.count("Multinomial Logistic Regression"));
}

TEST(FigureModel, StandardStyleFollowsTheTextSizesAtBuildTime) {
  // The text sizes are shared, mutable settings, so the old values are kept here and put back for
  // the tests that follow.
  const int large = GUISettings::LARGE_TEXT, small = GUISettings::SMALL_TEXT;
  GUISettings::LARGE_TEXT = 21;
  GUISettings::SMALL_TEXT = 9;
  const auto f = any_box({640, 480});
  // Restoring before the first check also shows that the sizes were copied into the figure while
  // it was built: 21 and 9 must still be there although the settings have changed back.
  GUISettings::LARGE_TEXT = large;
  GUISettings::SMALL_TEXT = small;

  const Figure& layout = f.figure["layout"];
  EXPECT_EQ(layout["title"]["font"], (Figure{{"family", "Arial"}, {"size", 21}, {"color", "black"}}));
  EXPECT_EQ(layout["font"], (Figure{{"family", "Arial"}, {"size", 9}}));
  EXPECT_EQ(layout["plot_bgcolor"], "white");
  EXPECT_EQ(layout["margin"], (Figure{{"l", 80}, {"r", 80}, {"t", 100}, {"b", 80}}));
  EXPECT_EQ(layout["width"], 640);
  EXPECT_EQ(layout["height"], 480);
  for (const char* axis : {"xaxis", "yaxis"}) {
    const Figure& a = layout[axis];
    EXPECT_EQ(a["title"]["font"], (Figure{{"family", "Arial"}, {"size", 21}})) << axis;
    EXPECT_EQ(a["showline"], true);
    EXPECT_EQ(a["linecolor"], "black");
    EXPECT_EQ(a["linewidth"], 2);
    EXPECT_EQ(a["color"], "black");
    EXPECT_EQ(a["gridcolor"], "gray");
    EXPECT_EQ(a["gridwidth"], 0.5);
  }
  EXPECT_EQ(layout["xaxis"]["showgrid"], false);
  EXPECT_EQ(layout["yaxis"]["showgrid"], true);
}

TEST(FigureModel, AnAbsentSizeIsLeftToTheRenderer) {
  // Empty braces leave both width and height unset, and the layout must then lack the keys
  // altogether rather than hold null or zero.
  const auto f = any_box({});
  EXPECT_FALSE(f.figure["layout"].contains("width"));
  EXPECT_FALSE(f.figure["layout"].contains("height"));
}

TEST(FigureModel, DescriptionsSurviveATextRoundTripInOrder) {
  const auto f = any_box({640, 480});
  const Figure back = Figure::parse(f.figure.dump());
  EXPECT_EQ(back, f.figure);
  EXPECT_EQ(back.begin().key(), "data");
  // Sorted keys would put "font" before "title", so this check fails if parsing or dumping
  // reorders the layout. "data" comes before "layout" either way.
  EXPECT_EQ(back["layout"].begin().key(), "title");
}
