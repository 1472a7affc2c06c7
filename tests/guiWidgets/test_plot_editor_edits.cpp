// The editor's rules on figure descriptions that its window tests do not reach: colour texts,
// which axes and colours the panels offer, and the undo history.
#include <gtest/gtest.h>

#include "data/column.h"
#include "guiWidgets/plot_editor_edits.h"
#include "plots/plot_designer.h"

using namespace morvane;
using namespace morvane::plot_edit;

TEST(PlotEditorEdits, ColourTexts) {
  EXPECT_EQ(rgb_to_hex("rgb(31, 119, 180)"), "#1f77b4");
  EXPECT_EQ(rgb_to_hex(" rgb( 0,0 ,255 ) "), "#0000ff");
  EXPECT_EQ(rgba_to_hex("rgba(255, 0, 16, 0.35)"), (std::pair<std::string, double>{"#ff0010", 0.35}));
  EXPECT_THROW(rgb_to_hex("rgb(256, 0, 0)"), std::invalid_argument);
  EXPECT_THROW(rgb_to_hex("rgb(1, 2)"), std::invalid_argument);
  EXPECT_EQ(split_color("#A0B0C0"), (std::pair<std::string, double>{"#a0b0c0", 1.0}));
  EXPECT_EQ(rgba_text("#1f77b4", "0.5"), "rgba(31, 119, 180, 0.5)");
  EXPECT_THROW(rgba_text("red", "0.5"), std::invalid_argument);  // a named colour cannot be split
}

TEST(PlotEditorEdits, TraceColourPlaces) {
  // A white marker gives way to the line; a fill colour wins; per-point colours give none.
  Figure t = {{"type", "scatter"}, {"marker", {{"color", "#FFFFFF"}}}, {"line", {{"color", "rgb(1, 2, 3)"}}}};
  auto c = trace_color(t);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->hex, "#010203");
  EXPECT_EQ(c->place, ColorPlace::Line);
  EXPECT_EQ(pattern_kind(t), PatternKind::Line);
  t["fillcolor"] = "rgba(10, 20, 30, 0.2)";
  c = trace_color(t);
  EXPECT_EQ(c->place, ColorPlace::Fill);
  EXPECT_DOUBLE_EQ(c->opacity, 0.2);
  EXPECT_EQ(pattern_kind(t), PatternKind::None);  // a band offers no pattern
  const Figure bars = {{"type", "bar"}, {"marker", {{"color", Figure::array({"red", "blue"})}}}};
  EXPECT_FALSE(trace_color(bars));
  const Figure faded = {{"type", "bar"}, {"marker", {{"color", "rgb(1, 2, 3)"}, {"opacity", 0.4}}}};
  EXPECT_DOUBLE_EQ(trace_color(faded)->opacity, 0.4);
}

TEST(PlotEditorEdits, AxesInUse) {
  // The distribution figure has a main panel and a rug strip on two y-axes.
  const Column groups = Column::from_texts({"a", "a", "a", "b", "b", "b", "a", "b"});
  const Column values = Column::from_doubles({1, 2, 3, 4, 5, 6, 2.5, 4.5});
  const Figure dist = PLotDesigner::multi_dist_plot(groups, "g", values, "v", {600, 400}).figure;
  EXPECT_EQ(axes_in_use(dist, 'y').size(), 2u);
  const Figure pie = PLotDesigner::category_pie_plot(groups, "g", {600, 400}).figure;
  EXPECT_TRUE(axes_in_use(pie, 'x').empty());
  // An axis whose only trace is hidden is not offered.
  Figure two = {{"data", Figure::array({{{"y", {1, 2}}}, {{"y", {3}}, {"yaxis", "y2"}, {"visible", "legendonly"}}})},
                {"layout", {{"yaxis", Figure::object()}, {"yaxis2", Figure::object()}}}};
  EXPECT_EQ(axes_in_use(two, 'y'), std::vector<std::string>{"yaxis"});
}

TEST(PlotEditorEdits, SliceColoursPastTheListKeepTheOthers) {
  Figure pie = {{"data", Figure::array({{{"type", "pie"},
                                         {"labels", {"a", "b", "c"}},
                                         {"values", {1, 2, 3}},
                                         {"marker", {{"colors", {"rgb(1, 1, 1)", "rgb(2, 2, 2)"}}}}}})}};
  EXPECT_EQ(pie_slice_color(pie, 2)->first, "#010101");  // entry 2 mod 2
  set_pie_slice_color(pie, 2, "rgba(9, 9, 9, 1)");
  EXPECT_EQ(pie["data"][0]["marker"]["colors"], Figure::array({"rgb(1, 1, 1)", "rgb(2, 2, 2)", "rgba(9, 9, 9, 1)"}));
}

TEST(PlotEditorEdits, HistoryForgetsWhatWasUndoneOnANewChange) {
  EditHistory history;
  EXPECT_FALSE(history.undo({}));
  history.record({Figure{{"n", 1}}, "A", {}});
  history.record({Figure{{"n", 2}}, "B", {}});
  auto back = history.undo({Figure{{"n", 3}}, "C", {}});
  ASSERT_TRUE(back);
  EXPECT_EQ(back->type, "B");
  auto forward = history.redo(*back);
  EXPECT_EQ(forward->type, "C");
  back = history.undo(*forward);
  history.record(*back);  // a new change after undoing
  EXPECT_FALSE(history.can_redo());
  EXPECT_TRUE(history.can_undo());
}

TEST(PlotEditorEdits, GroupedMeanBarsTakeTheNumbersOfTheirOwnRows) {
  const auto text = [](const char* s) { return Value(std::string(s)); };
  // Rows (first factor, second factor) with SDs 1..3; the pair (b, y) has no row.
  const GroupStatistics2 rows = {{text("a"), text("x"), 5, 10, 1, 0.4, 9, 11},
                                 {text("a"), text("y"), 5, 12, 2, 0.9, 10, 14},
                                 {text("b"), text("x"), 5, 14, 3, 1.3, 11, 17}};
  Figure figure = PLotDesigner::group_bar_plot_means("f1", "f2", "m", rows, {600, 400}).figure;
  apply_whiskers(figure, "Grouped Mean Bars", rows, WhiskerKind::StdDev);
  for (const Figure& trace : figure["data"]) {
    const Figure& sds = trace["error_y"]["array"];
    if (trace["name"] == "x") EXPECT_EQ(sds, Figure::array({1.0, 3.0})) << trace.dump();
    else EXPECT_EQ(sds, Figure::array({2.0, nullptr})) << trace.dump();
  }
  hide_whiskers(figure);
  EXPECT_EQ(figure["data"][0]["error_y"], Figure({{"visible", false}}));
}
