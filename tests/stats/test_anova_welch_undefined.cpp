// One-way ANOVA whose variances Levene's test finds unequal while Welch's F is undefined (a
// group of one value, a group without spread; R's oneway.test fails on both): the classic F
// decides, and the texts say so instead of calling the variances unequal and moving on.

#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "reference_fixture.h"
#include "stats/statistical_functions/anova_analysis.h"
#include "text_lines.h"

namespace morvane {
namespace {

struct Case {
  const char* name;
  const char* obstacle;
};

TEST(AnovaWelchUndefined, ClassicFDecidesAndTheTextsSayWhy) {
  const auto ref = reference::load("anova_welch_undefined_reference.json");
  for (const Case& c : {Case{"single_value", "group c has a single value"},
                        Case{"no_spread", "group c has no spread (all its values are equal)"}}) {
    SCOPED_TRACE(c.name);
    const auto& e = ref[c.name];
    ASSERT_TRUE(e["welch_p"].is_null());  // R cannot compute Welch's F either
    ASSERT_LT(e["levene_p"].get<double>(), 0.05);
    const KGroupResult result =
        anova_analysis(reference::label_column(e["group"]), "g", reference::number_column(e["outcome"]), "y");
    ASSERT_TRUE(result.success) << result.result_text;
    const double p = e["p"];
    ASSERT_TRUE(result.p_value);
    EXPECT_NEAR(*result.p_value, p, 1e-12);
    EXPECT_EQ(result.numbers.statistic_name, "F");
    const auto lines = reference::split_lines(result.result_text);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[1], fmt::format("F-statistic: {:.2f}", e["f"].get<double>()));
    EXPECT_EQ(lines[2], reference::p_value_line(p));
    EXPECT_EQ(lines[3], "Equal Variances Assumed: No");
    EXPECT_EQ(lines[4], std::string("Welch's ANOVA, which does not assume equal variances, cannot be computed: ") +
                            c.obstacle +
                            ". The classic F above assumes equal variances, which Levene's test rejected: read it "
                            "with caution.");
    EXPECT_EQ(lines[5], "Interpretation: Significant");
    EXPECT_NE(result.report_text.find(
                  fmt::format("The test yielded an F-statistic of {:.2f}, with p = {:.3f}.\nVariances were determined "
                              "to be unequal based on Levene's test, but Welch's F, which does not assume equal "
                              "variances, cannot be computed ({}), so the classic F is reported and should be read "
                              "with caution.\n",
                              e["f"].get<double>(), p, c.obstacle)),
              std::string::npos)
        << result.report_text;
  }
}

}  // namespace
}  // namespace morvane
