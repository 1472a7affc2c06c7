// The quick statistics view's filters, positions, label and scrollbar, and the result card's
// title and highlight rules, without widgets.

#include <gtest/gtest.h>

#include "guiWidgets/qstats_filter.h"
#include "guiWidgets/result_card_parts.h"
#include "qstats_test_data.h"

using namespace morvane;
using namespace morvane::qstats;
using morvane::testing::record;

namespace {

std::vector<std::string> names(const std::vector<StatAnalysisPtr>& list) {
  std::vector<std::string> out;
  for (const auto& a : list) out.push_back(a->v1->name + "-" + std::get<StatvarPtr>(*a->v2)->name);
  return out;
}

// The names of the pairs that pass, filtered as the view filters: over a store of the
// analyses kept whole.
std::vector<std::string> filter_stats(const std::vector<StatAnalysisPtr>& all, const Filters& f) {
  const QuickResults store = kept_results({}, all, 700);
  std::vector<StatAnalysisPtr> kept;
  for (const uint32_t k : filter_results(store, f)) kept.push_back(store.analysis(k));
  return names(kept);
}

}  // namespace

TEST(QstatsFilter, CategoryTestSignificanceAndSearchCombineInListOrder) {
  auto chi = record(TEST_CHISQUARE, "sex", "binary", "city", "categorical", true, "Chi-squared: p = 0.01");
  auto anova = record(TEST_ANOVA, "Age", "continuous", "city", "categorical", false, "F = 1.2");
  auto ttest = record(TEST_TTEST, "height", "continuous", "sex", "binary", true, "t = 3.1, AGE adjusted");
  auto pearson = record(TEST_PEARSONCORRELATION, "height", "continuous", "weight", "continuous", true);
  ttest->q_value = 0.03;
  chi->q_value = 0.2;  // significant, but a chance finding among many tests
  const std::vector<StatAnalysisPtr> all{chi, anova, ttest, pearson};

  Filters f;
  EXPECT_EQ(filter_stats(all, f), names(all));
  // Either variable may carry the type.
  f.type = "binary";
  EXPECT_EQ(filter_stats(all, f), (std::vector<std::string>{"sex-city", "height-sex"}));
  f.type = "categorical";
  f.test = "ANOVA (Analysis of Variance)";
  EXPECT_EQ(filter_stats(all, f), (std::vector<std::string>{"Age-city"}));
  f.significant_only = true;
  EXPECT_TRUE(filter_stats(all, f).empty());

  // A quick analysis goes by its adjusted verdict (chi: p < 0.05 but q = 0.2), one without a
  // q-value by its p-value.
  f = {};
  f.significant_only = true;
  EXPECT_EQ(filter_stats(all, f), (std::vector<std::string>{"height-sex", "height-weight"}));

  // The search ignores case and looks at the result text and both names.
  f = {};
  f.search = QStringLiteral("age");
  EXPECT_EQ(filter_stats(all, f), (std::vector<std::string>{"Age-city", "height-sex"}));
  f.search = QStringLiteral("WEIGHT");
  EXPECT_EQ(filter_stats(all, f), (std::vector<std::string>{"height-weight"}));
  f.search = QStringLiteral("nothing like it");
  EXPECT_TRUE(filter_stats(all, f).empty());
}

TEST(QstatsFilter, PositionRulesAfterARefilter) {
  struct Case {
    Position current;
    size_t before, after;
    bool reload;
    Position position;
    bool draw;
  };
  const Case cases[] = {
      {std::nullopt, 0, 5, false, 0, true},   // the first analysis arrives
      {3, 0, 5, false, 0, true},              // a list that was empty starts at its first
      {3, 5, 0, false, std::nullopt, true},   // the last one went: the card is cleared
      {std::nullopt, 0, 0, false, std::nullopt, false},
      {4, 5, 4, false, 3, false},             // past the end: the new last
      {2, 5, 9, false, 2, false},             // the list grew behind the position
      {2, 5, 9, true, 0, false},              // a filter change starts from the first
      {2, 5, 0, true, std::nullopt, true},
  };
  for (const auto& c : cases) {
    const auto r = reposition(c.current, c.before, c.after, c.reload);
    EXPECT_EQ(r.position, c.position) << c.before << " -> " << c.after;
    EXPECT_EQ(r.draw, c.draw) << c.before << " -> " << c.after;
  }
}

TEST(QstatsFilter, NavigationLabelForms) {
  EXPECT_EQ(nav_label_text(2, 12, {}, "All", "All", false),
            "Statistic 3 out of 12 (Search: All) (Type: All) (Test: All) (Significant Only: No)");
  EXPECT_EQ(nav_label_text(0, 1, "age", "Continuous", "Pearson C", true),
            "Statistic 1 out of 1 (Search: age) (Type: Continuous) (Test: Pearson C) (Significant Only: Yes)");
  EXPECT_EQ(nav_label_text(std::nullopt, 0, "zz", "Binary", "ANOVA", false),
            "No statistic (Search: zz) (Type: Binary) (Test: ANOVA) (Significant Only: No)");
}

TEST(QstatsFilter, ScrollbarSelectsOneAnalysis) {
  EXPECT_EQ(position_thumb(3, 10), (Thumb{0.3, 0.4}));
  EXPECT_EQ(position_thumb(std::nullopt, 0), (Thumb{0.0, 1.0}));
  // A drag keeps a thumb one tenth long inside the trough.
  EXPECT_EQ(drag_thumb(-0.2, 10), (Thumb{0.0, 0.1}));
  EXPECT_DOUBLE_EQ(drag_thumb(0.97, 10).first, 0.9);
  EXPECT_DOUBLE_EQ(drag_thumb(0.97, 10).last, 1.0);
  EXPECT_EQ(release_position(0.35, 10), 3u);
  EXPECT_EQ(release_position(0.0, 10), 0u);
  EXPECT_EQ(release_position(0.9, 10), 9u);
  EXPECT_EQ(release_position(1.0, 10), 9u);
  EXPECT_EQ(release_position(0.5, 1), 0u);
}

TEST(ResultCardParts, TitleShapesAndTheirBoldPhrases) {
  using result_card::result_title;
  auto a = record(TEST_CHISQUARE, "sex", "binary", "city", "categorical", true);
  auto title = result_title(*a);
  EXPECT_EQ(title.text, "Results Chi-Squared Test: sex and city");
  EXPECT_EQ(title.bold, (QStringList{"sex", "city"}));

  auto third = std::make_shared<Statvar>();
  third->name = "dose";
  a->v3 = third;
  a->test = TEST_TWOAWAYANOVA;
  EXPECT_EQ(result_title(*a).text, "Results Two-Way ANOVA (Analysis of Variance): sex and city, dose");

  auto other = std::make_shared<Statvar>();
  other->name = "age";
  a->v3 = std::vector<StatvarPtr>{third, other};
  title = result_title(*a);
  EXPECT_EQ(title.text, "Results Two-Way ANOVA (Analysis of Variance): sex and city, dose,age");
  EXPECT_EQ(title.bold, (QStringList{"sex", "city", "dose,age"}));

  // A list of predictors: each name bold, joined by bare commas; the test as users read it.
  a->v3.reset();
  a->v2 = std::vector<StatvarPtr>{third, other};
  a->test = TEST_MULTIPLELOGREG;
  title = result_title(*a);
  EXPECT_EQ(title.text, "Results Multiple Logistic Regression: sex and dose,age");
  EXPECT_EQ(title.bold, (QStringList{"sex", "dose", "age"}));
}

TEST(ResultCardParts, BoldPhrasesAreFoundInOrderFromThePreviousOne) {
  using result_card::bold_ranges;
  // "Test" first occurs inside the test name; "age" is then looked for after it.
  const QString text = QStringLiteral("Results T-Test: Test and age");
  EXPECT_EQ(bold_ranges(text, {"Test", "age"}), (std::vector<std::pair<int, int>>{{10, 4}, {25, 3}}));
  // A phrase that is missing is skipped; a repeated name is looked for after the first.
  EXPECT_EQ(bold_ranges(QStringLiteral("Results X: b or b"), {"zz", "b", "b"}),
            (std::vector<std::pair<int, int>>{{11, 1}, {16, 1}}));
}

TEST(ResultCardParts, HighlightComparesThePValueRoundedToThreeDecimals) {
  using result_card::significant_row;
  DataTable t;
  t.columns = {"Group", "P-Value"};
  t.add_row(int64_t{0}, {std::string("a"), 0.0494});
  t.add_row(int64_t{1}, {std::string("b"), 0.0496});
  t.add_row(int64_t{2}, {std::string("c"), std::string("-")});
  t.add_row(int64_t{3}, {std::string("d"), Value{}});
  t.add_row(int64_t{4}, {std::string("e"), std::nan("")});
  t.add_row(int64_t{5}, {std::string("f"), int64_t{0}});
  EXPECT_TRUE(significant_row(t, 0));
  EXPECT_FALSE(significant_row(t, 1));
  EXPECT_FALSE(significant_row(t, 2));
  EXPECT_FALSE(significant_row(t, 3));
  EXPECT_FALSE(significant_row(t, 4));
  EXPECT_TRUE(significant_row(t, 5));
  t.columns = {"Group", "Reason"};
  EXPECT_FALSE(significant_row(t, 0));
}
