#include <gtest/gtest.h>

#include "guiWidgets/desc_paging.h"

using namespace morvane;
using namespace morvane::descview;

namespace {

ShowIndex idx(std::optional<size_t> a, std::optional<size_t> b, std::optional<size_t> c, std::optional<size_t> d) {
  return {a, b, c, d};
}

StatvarPtr var(const std::string& name, const std::string& type) {
  auto v = std::make_shared<Statvar>();
  v->name = name;
  v->type = type;
  return v;
}

}  // namespace

TEST(DescPaging, NineVariablesPageForwardToALoneLastCardAndBack) {
  const size_t n = 9;
  ShowIndex shown = init_show_index(n);
  EXPECT_EQ(shown, idx(0, 1, 2, 3));
  EXPECT_EQ(nav_label_text(shown, n, "", "All"), "Variable 1 - 4 out of 9 (Search: All) (Type: All)");
  shown = page_forward(shown, n);
  EXPECT_EQ(shown, idx(4, 5, 6, 7));
  shown = page_forward(shown, n);
  EXPECT_EQ(shown, idx(8, std::nullopt, std::nullopt, std::nullopt));
  EXPECT_EQ(nav_label_text(shown, n, "", "All"), "Variable 9 out of 9 (Search: All) (Type: All)");
  EXPECT_EQ(page_forward(shown, n), shown);  // the last position is shown: nothing moves
  shown = page_backward(page_backward(shown, n), n);
  EXPECT_EQ(shown, idx(0, 1, 2, 3));
  EXPECT_EQ(page_backward(shown, n), shown);
  // A last page of three cards names its last card.
  EXPECT_EQ(nav_label_text(show_from(4, 7), 7, "ag", "Continuous"),
            "Variable 5 - 7 out of 7 (Search: ag) (Type: Continuous)");
  EXPECT_EQ(nav_label_text(init_show_index(0), 0, "", "Date"), "No variables (Search: All) (Type: Date)");
  EXPECT_EQ(page_forward(init_show_index(0), 0), init_show_index(0));
}

TEST(DescPaging, StepAndThumbFollowTheVariableCount) {
  // n + n mod 4 units: 6 for 5 variables, 10 for 7, 8 for 8, 10 for 9.
  EXPECT_DOUBLE_EQ(page_step(5), 1.0 / 6);
  EXPECT_DOUBLE_EQ(page_step(7), 1.0 / 10);
  EXPECT_DOUBLE_EQ(page_step(8), 1.0 / 8);
  EXPECT_DOUBLE_EQ(page_step(9), 1.0 / 10);
  EXPECT_EQ(last_page_start(8), 4u);
  EXPECT_EQ(last_page_start(9), 8u);
  EXPECT_EQ(last_page_start(4), 0u);
  const Thumb second = page_thumb(show_from(4, 9), 9);
  EXPECT_DOUBLE_EQ(second.first, 0.4);
  EXPECT_DOUBLE_EQ(second.last, 0.8);
  EXPECT_EQ(page_thumb(init_show_index(0), 0), (Thumb{0.0, 1.0}));
}

TEST(DescPaging, DragAndReleaseLandOnPageStarts) {
  // 8 variables: the thumb dragged to the bottom starts at 1 and shows variables 5 to 8.
  Thumb dragged = drag_thumb(1.3, 8);
  EXPECT_DOUBLE_EQ(dragged.first, 1.0);
  EXPECT_DOUBLE_EQ(dragged.last, 1.0);
  EXPECT_EQ(release_position(dragged.first, 8), 4u);
  // Above the top the thumb stays at 0 and keeps four steps.
  dragged = drag_thumb(-0.2, 8);
  EXPECT_DOUBLE_EQ(dragged.first, 0.0);
  EXPECT_DOUBLE_EQ(dragged.last, 0.5);
  // q mod 4: 0 keeps q, 1 and 2 go back to the page start, 3 goes on to the next one.
  EXPECT_EQ(release_position(0.30, 8), 0u);  // q = 2
  EXPECT_EQ(release_position(0.45, 8), 4u);  // q = 3
  EXPECT_EQ(release_position(0.55, 8), 4u);  // q = 4
  EXPECT_EQ(release_position(0.0, 8), 0u);
  // 9 variables: the start is limited to 8 steps, which reaches the lone ninth variable.
  dragged = drag_thumb(0.95, 9);
  EXPECT_DOUBLE_EQ(dragged.first, 0.8);
  EXPECT_DOUBLE_EQ(dragged.last, 1.0);
  EXPECT_EQ(release_position(dragged.first, 9), 8u);
  EXPECT_EQ(release_position(0.5, 9), 4u);   // q = 5
  EXPECT_EQ(release_position(0.35, 9), 4u);  // q = 3
  EXPECT_EQ(release_position(0.25, 9), 0u);  // q = 2
  // 7 variables (10 units): q = 7 would start a page beyond the last; it stays at 4.
  EXPECT_EQ(release_position(0.75, 7), 4u);
}

TEST(DescPaging, TitlesShortenToTheLimit) {
  const QString eighty(80, QLatin1Char('a'));
  const double px_per_cm = 96 / 2.54;
  const QString narrow = shorten_title(eighty, 300, px_per_cm);
  EXPECT_EQ(narrow, QString(47, QLatin1Char('a')) + "...");
  EXPECT_EQ(shorten_title(QString(50, QLatin1Char('b')), 300, px_per_cm), QString(50, QLatin1Char('b')));
  // A pane 60 cm wide lets 60 characters through.
  EXPECT_EQ(shorten_title(eighty, static_cast<int>(60 * px_per_cm) + 1, px_per_cm).size(), 60);
  EXPECT_EQ(shorten_title("age", 10, px_per_cm), "age");
}

TEST(DescPaging, WheelUnitsAndColumnWidths) {
  EXPECT_EQ(wheel_units(120, false), -1);
  EXPECT_EQ(wheel_units(-240, false), 1);
  EXPECT_EQ(wheel_units(0, false), 0);
  EXPECT_EQ(wheel_units(120, true), 1);
  EXPECT_EQ(wheel_units(-5, true), -1);
  EXPECT_EQ(summary_column_width(40, {300, 10}), 220);
  EXPECT_EQ(summary_column_width(40, {10, 30}), 60);
  EXPECT_EQ(summary_column_width(55, {}), 75);
}

TEST(DescPaging, FiltersCombineTypeAndCaseInsensitiveSearch) {
  const std::vector<StatvarPtr> all{var("sex", "binary"),         var("smoker", "binary"),
                                    var("Score", "continuous"),   var("age", "continuous"),
                                    var("visit_date", "datetime"), var("group", "categorical"),
                                    var("patient_code", "label")};
  auto names = [](const std::vector<StatvarPtr>& vars) {
    std::vector<std::string> out;
    for (const auto& v : vars) out.push_back(v->name);
    return out;
  };
  EXPECT_EQ(names(filter_variables(all, "", "")).size(), 7u);
  EXPECT_EQ(names(filter_variables(all, "", "AGE")), (std::vector<std::string>{"age"}));
  EXPECT_EQ(names(filter_variables(all, "", "sc")), (std::vector<std::string>{"Score"}));
  EXPECT_EQ(names(filter_variables(all, "binary", "S")), (std::vector<std::string>{"sex", "smoker"}));
  EXPECT_EQ(names(filter_variables(all, "binary", "mok")), (std::vector<std::string>{"smoker"}));
  EXPECT_TRUE(filter_variables(all, "datetime", "age").empty());
  // Labels have no filter of their own but are found under "All".
  EXPECT_EQ(names(filter_variables(all, "", "code")), (std::vector<std::string>{"patient_code"}));
}

TEST(DescPaging, ButtonsByType) {
  auto texts = [](const std::string& type) {
    std::vector<QString> out;
    for (const auto& [text, target] : type_change_buttons(type)) out.push_back(text);
    return out;
  };
  EXPECT_EQ(texts("continuous"), (std::vector<QString>{"Change to Categorical", "Change to Label"}));
  EXPECT_EQ(texts("categorical"), (std::vector<QString>{"Change to Continuous", "Change to Label"}));
  EXPECT_EQ(texts("binary"), (std::vector<QString>{"Change to Continuous", "Change to Label"}));
  EXPECT_EQ(texts("label"), (std::vector<QString>{"Change to Continuous", "Change to Categorical"}));
  EXPECT_TRUE(texts("datetime").empty());
  EXPECT_EQ(type_change_buttons("label")[1].second, "categorical");
}

TEST(DescPaging, ExportBarRunsOnceForImagesAndOnceForTheDocument) {
  ExportProgress bar{3};
  EXPECT_FALSE(bar.add(2));
  EXPECT_EQ(bar.shown(), 2);
  EXPECT_TRUE(bar.add(1));  // the images are done: the document's turn starts at 0
  EXPECT_TRUE(bar.saving);
  EXPECT_EQ(bar.shown(), 0);
  EXPECT_FALSE(bar.add(2));
  EXPECT_EQ(bar.shown(), 2);
  EXPECT_FALSE(bar.add(1));  // the end: full, and no third round
  EXPECT_EQ(bar.shown(), 3);
  // Tokens of both phases in one poll.
  ExportProgress fast{4};
  EXPECT_TRUE(fast.add(6));
  EXPECT_EQ(fast.shown(), 2);
}
