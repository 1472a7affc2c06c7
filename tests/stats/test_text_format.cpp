/*
 * Pins the exact wording of formatted numbers, labels and p-values by comparing each call with a
 * literal string or value. The inputs sit on boundaries: exact ties, doubles just below their
 * decimal spelling, signed zeros, NaN, infinities and the points where notation or wording
 * switches. The cases share no state and can run in any order.
 */
#include "stats/statistical_functions/text_format.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "stats/statistical_functions/p_value_text.h"

namespace morvane::text {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Expected strings are what Python's f"{x:.Nf}", f"{x:.4g}" and repr(x) print.
TEST(TextFormat, FixedRoundsCorrectlyLikePython) {
  EXPECT_EQ(fixed(0.125, 2), "0.12");   // exact tie goes to even
  // Also an exact tie, but here the even neighbour lies above: between 0.37 and 0.38 the last
  // digit 8 wins.
  EXPECT_EQ(fixed(0.375, 2), "0.38");
  EXPECT_EQ(fixed(2.675, 2), "2.67");   // the double lies below 2.675
  EXPECT_EQ(fixed(2.5, 0), "2");
  EXPECT_EQ(fixed(1.5, 0), "2");
  // The sign survives even though every printed digit is zero.
  EXPECT_EQ(fixed(-0.001, 2), "-0.00");
  EXPECT_EQ(fixed(0.05, 10), "0.0500000000");
  EXPECT_EQ(fixed(std::nan(""), 2), "nan");
  // The sign bit of a NaN must not reach the text, unlike that of an infinity.
  EXPECT_EQ(fixed(-std::nan(""), 2), "nan");
  EXPECT_EQ(fixed(-kInf, 2), "-inf");
}

TEST(TextFormat, ShortestIsPythonRepr) {
  EXPECT_EQ(shortest(0.01), "0.01");
  EXPECT_EQ(shortest(2.0), "2.0");
  EXPECT_EQ(shortest(-3.0), "-3.0");
  EXPECT_EQ(shortest(0.0), "0.0");
  EXPECT_EQ(shortest(-0.0), "-0.0");
  EXPECT_EQ(shortest(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(shortest(123456789.0), "123456789.0");
  EXPECT_EQ(shortest(1e15), "1000000000000000.0");
  // Plain notation ends at 1e16, while 1e15 still prints in full; at the small end 0.0001 stays
  // plain and 1e-5 switches, with an exponent of at least two digits.
  EXPECT_EQ(shortest(1e16), "1e+16");
  EXPECT_EQ(shortest(1.5e16), "1.5e+16");
  EXPECT_EQ(shortest(0.0001), "0.0001");
  EXPECT_EQ(shortest(0.00012345), "0.00012345");
  EXPECT_EQ(shortest(1e-5), "1e-05");
  EXPECT_EQ(shortest(2.5e-300), "2.5e-300");
  EXPECT_EQ(shortest(0.5773502691896258), "0.5773502691896258");
  EXPECT_EQ(shortest(std::nan("")), "nan");
  EXPECT_EQ(shortest(kInf), "inf");
}

TEST(TextFormat, GeneralFourDigits) {
  EXPECT_EQ(general(1234.5), "1234");
  // Four significant digits leave a tie between 1.234 and 1.235, and the even digit wins.
  EXPECT_EQ(general(12345.0), "1.234e+04");
  EXPECT_EQ(general(0.00012345), "0.0001234");
  EXPECT_EQ(general(1e-5), "1e-05");
  EXPECT_EQ(general(0.5), "0.5");
  EXPECT_EQ(general(100.0), "100");
  EXPECT_EQ(general(123456789.0), "1.235e+08");
}

TEST(TextFormat, RoundHalfEvenLikePythonRound) {
  EXPECT_EQ(round_half_even(0.125, 2), 0.12);
  EXPECT_EQ(round_half_even(0.375, 2), 0.38);
  EXPECT_EQ(round_half_even(2.675, 2), 2.67);
  EXPECT_EQ(round_half_even(2.5, 0), 2.0);
  EXPECT_EQ(round_half_even(3.5, 0), 4.0);
  // The double nearest 1.005 lies slightly below it, so this is no tie and the magnitude rounds
  // down to 1.00.
  EXPECT_EQ(round_half_even(-1.005, 2), -1.0);
  EXPECT_TRUE(std::isnan(round_half_even(std::nan(""), 3)));
  EXPECT_THROW(round_half_even(1.0, -1), std::invalid_argument);
}

TEST(TextFormat, EffectSizesKeepASignificantDigit) {
  EXPECT_EQ(effect_size(0.05481123846976115), "0.055");
  EXPECT_EQ(effect_size(0.0999), "0.100");  // below 0.1: three decimals even where it rounds up
  EXPECT_EQ(effect_size(0.1), "0.10");
  EXPECT_EQ(effect_size(-0.456), "-0.46");
  EXPECT_EQ(effect_size(-0.04), "-0.040");
  EXPECT_EQ(effect_size(0.0), "0.000");
  EXPECT_EQ(effect_size(INFINITY), "inf");
}

TEST(TextFormat, LabelsOfGroupsAndCategories) {
  EXPECT_EQ(label(Value{8.0}), "8");
  // A label drops the sign of zero, where shortest keeps it as "-0.0".
  EXPECT_EQ(label(Value{-0.0}), "0");
  EXPECT_EQ(label(Value{10.5}), "10.5");
  EXPECT_EQ(label(Value{1e20}), "1e+20");
  EXPECT_EQ(label(Value{std::nan("")}), "nan");
  EXPECT_EQ(label(Value{int64_t{12}}), "12");
  EXPECT_EQ(label(Value{std::string("male")}), "male");
}

TEST(TextFormat, LinesToText) {
  // The newline goes between lines only, so the empty last element is what ends the text with one;
  // text_from_lines ends every line, hence its extra newline.
  EXPECT_EQ(join_lines({"a", "b", ""}), "a\nb\n");
  EXPECT_EQ(join_lines({}), "");
  EXPECT_EQ(text_from_lines({"a", "b", ""}), "a\nb\n\n");
}

TEST(PValueText, ResultAndReportWording) {
  EXPECT_EQ(p_value_line(0.0123456789012), "P-value: 0.0123456789");
  // Below the ten decimals shown a p-value is not zero but "below the last digit".
  EXPECT_EQ(p_value_line(5.1e-11), "P-value: 0.0000000001");
  // At ten decimals this would round to all zeros, whereas 5.1e-11 still rounds up to the last
  // digit.
  EXPECT_EQ(p_value_line(4.9e-11), "P-value: < 0.0000000001");
  EXPECT_EQ(p_value_line(0.0), "P-value: < 0.0000000001");
  EXPECT_EQ(p_value_line(std::nan("")), "P-value: nan");
  EXPECT_EQ(interpretation_line(0.0499999), "Interpretation: Significant");
  // The threshold is strict: 0.05 itself is not significant, and neither is NaN.
  EXPECT_EQ(interpretation_line(0.05), "Interpretation: Not Significant");
  EXPECT_EQ(interpretation_line(std::nan("")), "Interpretation: Not Significant");
  // The unrounded value decides, since three decimals would show 0.001.
  EXPECT_EQ(short_p_text(0.000999), "p < 0.001");
  EXPECT_EQ(short_p_text(0.001), "p = 0.001");
  EXPECT_EQ(short_p_text(0.04951), "p = 0.050");
  EXPECT_EQ(significance_phrase(0.05), "not statistically significant");
  EXPECT_EQ(significance_phrase(0.01), "statistically significant");
}

}  // namespace
}  // namespace morvane::text
