/*
 * Runs the paired analyses (paired t, Wilcoxon signed-rank, within-subject ANOVA, Friedman) on
 * recorded datasets and holds their statistics and full output texts against reference records. A
 * record's first words select a dataset and a comparison count; its later numbers are formatted
 * into the text the analysis should print. Parts of a text that cannot be predicted to the last
 * digit are first checked as numbers and then copied from the actual output, so the final string
 * comparison still covers everything around them. Further tests use small literal inputs to pin
 * down how rows become pairs or subjects, and which inputs give a failure message and which an
 * exception.
 */
#include "stats/statistical_functions/paired_tests.h"

#include <cmath>
#include <stdexcept>

#include <gtest/gtest.h>

#include "stats/statistical_functions/condition_samples.h"
#include "stats/statistical_functions/paired_t.h"
#include "stats/statistical_functions/wilcoxon.h"
#include "test_paired_fixture.h"
#include "test_paired_survival_text.h"
#include "reference_fixture.h"
#include "text_lines.h"

namespace morvane {
namespace {

using testing::f10;
using testing::f2;
using testing::lines_of;
using testing::p_text;
using testing::power_class;
using testing::Record;

// The function-local static is read on the first call and kept for the whole run, so the tests
// share one copy and can run in any order. References taken from it stay valid until the program
// ends.
const testing::PairedFixture& fixture() {
  static const testing::PairedFixture f = testing::read_paired_fixture();
  return f;
}

// The records write "no adjustment" as 0, which is turned into an absent count here. Passing a
// literal 0 to an analysis is therefore not exercised by the record-driven tests;
// BonferroniAdjustedPDecides does that.
std::optional<int> bonferroni_count(const Record& r) {
  const int m = std::stoi(r.words.at(2));
  return m == 0 ? std::nullopt : std::optional<int>(m);
}

// "P-value: ..." with the Bonferroni note. The unadjusted p is printed in shortest form,
// whose last digit depends on the last bit: it is compared as a number and then taken over.
std::string expected_p_line(const std::string& actual_line, double raw, double reported, bool adjusted) {
  // The line opens with the p that decides significance, the adjusted one when there is a count.
  // Without an adjustment nothing follows it.
  std::string line = reference::p_value_line(reported);
  if (!adjusted) return line;
  const std::string note = "(Bonferroni Corrected) - Uncorrected:";
  const size_t at = actual_line.find(note);
  // EXPECT_NE records the failure but does not leave the function, so the missing note needs its
  // own return below; otherwise at + note.size() would be computed from npos.
  EXPECT_NE(at, std::string::npos) << actual_line;
  if (at == std::string::npos) return line + note;
  const std::string shown = actual_line.substr(at + note.size());
  // The tolerance scales with the p-value: a raw p of 0.02 may differ by 2e-11. An absolute
  // tolerance would accept almost anything for very small p-values.
  EXPECT_NEAR(std::stod(shown), raw, raw * 1e-9) << actual_line;
  return line + note + shown;
}

// The advice from the reference's additional pairs (negative where the power was strong).
std::string advice(double p, double power, double effect, double additional, int64_t n) {
  // A negative count stands for "no advice" and gives an empty entry in the list of expected
  // lines.
  if (additional < 0) return "";
  // The record holds the pairs still to be added, while the advice line takes the total: 12
  // additional pairs on top of n = 20 are passed as 32. The caller hands in the reported p, so the
  // advice follows the adjusted decision.
  return reference::advice_line(p < 0.05, power, effect, static_cast<long long>(additional) + n, static_cast<double>(n));
}

// R's t.test(paired = TRUE) records of paired_wide_reference.txt.
const std::vector<Record>& wide_records() {
  // Read once and kept, which lets wide_record return references into this vector.
  static const std::vector<Record> records = testing::read_records("paired_wide_reference.txt");
  return records;
}

// Linear search for the first record with this key and dataset name. A missing record throws, so
// the test that asked for it fails with the name instead of comparing against nothing.
const Record& wide_record(const std::string& key, const std::string& name) {
  for (const Record& r : wide_records())
    if (r.key() == key && r.words.at(1) == name) return r;
  throw std::runtime_error("no " + key + " record for " + name);
}

// The difference is first minus second, so swapping the names without negating the mean and
// exchanging and negating the bounds would give a wrong line.
std::string mean_difference_line(const std::string& first, const std::string& second, double mean, double low,
                                  double high) {
  return fmt::format("Mean Difference ({} - {}): {}, CI = [{}, {}]", first, second, f2(mean), f2(low), f2(high));
}

// The report's wording of the same three numbers that mean_difference_line puts in the result
// text; both must be given identical arguments for the two texts to agree.
std::string mean_difference_sentence(const std::string& first, const std::string& second, double mean, double low,
                                     double high) {
  return fmt::format("The mean difference ({} - {}) was {}, with a 95% confidence interval of [{}, {}].", first, second,
                     f2(mean), f2(low), f2(high));
}

// Each "pttest" record is one dataset with one comparison count, so a dataset can appear several
// times; the trace names both to tell the runs apart.
TEST(PairedTTest, TextsAndRowsAgreeWithScipyAndStatsmodels) {
  for (const Record& r : fixture().of("pttest")) {
    const std::string& name = r.words.at(1);
    SCOPED_TRACE(name + " m=" + r.words.at(2));
    const auto& d = fixture().data.at(name);
    const std::optional<int> m = bonferroni_count(r);
    const TwoGroupResult result = paired_t_test_analysis_with_ci(d.condition, "phase", d.value, "score", m);
    ASSERT_TRUE(result.success) << result.result_text;

    // Layout of the record: words 3 to 5 are the two condition names and the number of pairs, 6 to
    // 8 are t, the raw p and the reported p, 9 to 12 and 13 to 16 are mean, standard deviation and
    // interval bounds of the first and second condition, 17 to 19 are effect size, power and
    // additional pairs. A column inserted in the reference file shifts all later indexes.
    const std::string first = r.words.at(3), second = r.words.at(4);
    const int64_t n = std::stoll(r.words.at(5));
    const double t = r.number(6), p = r.number(7), reported = r.number(8);
    const double mean1 = r.number(9), sd1 = r.number(10), low1 = r.number(11), high1 = r.number(12);
    const double mean2 = r.number(13), sd2 = r.number(14), low2 = r.number(15), high2 = r.number(16);
    const double effect = r.number(17), power = r.number(18), additional = r.number(19);
    // Joined to the p-value without a space, as the report prints it: "p = 0.055(Bonferroni
    // Corrected)".
    const std::string bonferroni = m ? "(Bonferroni Corrected)" : "";
    const std::string sig = reported < 0.05 ? "Significant" : "Not Significant";
    // One n serves both lines because each pair contributes one value to either condition.
    const auto ci_line = [n](const std::string& label, double mean, double sd, double low, double high) {
      return fmt::format("{}: N = {} Mean = {}, STD = {}, CI = [{}, {}]", label, n, f2(mean), f2(sd), f2(low),
                         f2(high));
    };
    // The difference and its interval are not in the "pttest" record; they come from the wide
    // reference file, looked up by the same dataset name.
    const Record& difference = wide_record("meandiff", name);
    const double diff = difference.number(2), diff_low = difference.number(3), diff_high = difference.number(4);
    const auto actual = lines_of(result.result_text);
    // Guards actual[2], the p-value line, which is read while the expected text is built. An
    // assertion stops the test here, where an expectation would go on to index past the end.
    ASSERT_GE(actual.size(), 3u);
    EXPECT_EQ(result.result_text,
              testing::result_text({
                  "Paired T-Test Results:",
                  "T-statistic: " + f2(t),
                  expected_p_line(actual[2], p, reported, m.has_value()),
                  "Interpretation: " + sig,
                  "",
                  "Confidence Intervals (95%):",
                  ci_line(first, mean1, sd1, low1, high1),
                  ci_line(second, mean2, sd2, low2, high2),
                  mean_difference_line(first, second, diff, diff_low, diff_high),
                  "",
                  "Power Analysis:",
                  "Effect Size: " + reference::effect_text(effect) + " (Cohen's d)",
                  "Power: " + f2(power) + " (" + power_class(power) + " power)",
                  advice(reported, power, effect, additional, n),
              }));
    EXPECT_EQ(result.report_text,
              testing::report_text({
                  "A Paired T-Test was conducted to compare " + first + " and " + second + ".",
                  "The test yielded a T-statistic of " + f2(t) + ", with " + p_text(reported) + bonferroni + ".",
                  std::string("The result was ") + (reported < 0.05 ? "" : "not ") + "statistically significant.",
                  fmt::format("The 95% confidence intervals for the means were [{}, {}] for {} (STD = {}) and [{}, "
                              "{}] for {} (STD = {}).",
                              f2(low1), f2(high1), first, f2(sd1), f2(low2), f2(high2), second, f2(sd2)),
                  mean_difference_sentence(first, second, diff, diff_low, diff_high),
                  "The power of the test was " + f2(power) + ", indicating " + power_class(power) + " power.",
              }));
    // The flag must follow the reported p, like the interpretation line, and not the raw p.
    EXPECT_EQ(*result.significant, reported < 0.05);

    // Asserted before the dereference, since failed analyses leave the rows empty.
    ASSERT_TRUE(result.group_statistics);
    const GroupStatistics& rows = *result.group_statistics;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(to_text(rows[0].group), first);
    EXPECT_EQ(to_text(rows[1].group), second);
    EXPECT_EQ(rows[0].n, n);
    EXPECT_EQ(rows[1].n, n);
    // Boost's and scipy's t quantiles agree to about 1e-10 relative.
    EXPECT_NEAR(rows[0].mean, mean1, 1e-9);
    // Relative tolerance: a bound of 50 may be off by 5e-7. A reference bound of exactly 0 would
    // demand exact equality.
    EXPECT_NEAR(rows[0].ci_low, low1, 1e-8 * std::abs(low1));
    EXPECT_NEAR(rows[1].ci_high, high2, 1e-8 * std::abs(high2));
    // The record has no standard error, so it is derived as sd / sqrt(n); an sd of 4 over 16 pairs
    // gives 1.
    EXPECT_NEAR(rows[1].se, sd2 / std::sqrt(static_cast<double>(n)), 1e-9);
  }
}

// The interval of a median varies from run to run: the shown bounds must lie within the
// spread of the reference bootstrap, and are then taken over into the expected texts.
struct ShownInterval {
  // Kept as printed text, not as numbers, so that pasting a bound into an expected line reproduces
  // its exact characters.
  std::string low, high;
};

// Reads the two bounds out of a printed group line. low_lo to low_hi is the allowed range of the
// lower bound, high_lo to high_hi that of the upper one. A line without an interval fails and
// returns empty strings.
ShownInterval shown_interval(const std::string& line, double low_lo, double low_hi, double high_lo,
                             double high_hi) {
  const size_t open = line.find("CI95% = [");
  EXPECT_NE(open, std::string::npos) << line;
  if (open == std::string::npos) return {};
  const size_t comma = line.find(", ", open), close = line.find(']', open);
  // The marker is 9 characters long and ", " is 2. In "CI95% = [1.25, 3.50]" open is 0, comma 13
  // and close 19, so the lower bound is the 4 characters from 9 and the upper the 4 characters
  // from 15.
  ShownInterval shown{line.substr(open + 9, comma - open - 9), line.substr(comma + 2, close - comma - 2)};
  // Rounding to two decimals moves a bound by up to 0.005, so the range is widened by that much on
  // each side: a bound of 1.234 printed as 1.23 still meets a lower limit of 1.234.
  EXPECT_GE(std::stod(shown.low), low_lo - 0.005) << line;
  EXPECT_LE(std::stod(shown.low), low_hi + 0.005) << line;
  EXPECT_GE(std::stod(shown.high), high_lo - 0.005) << line;
  EXPECT_LE(std::stod(shown.high), high_hi + 0.005) << line;
  return shown;
}

// Combines two sources per dataset: the fixture record for W, p-values, medians and interval
// ranges, and the rank references for effect size and power. Both are looked up by the dataset
// name.
TEST(WilcoxonAnalysis, TextsAgreeWithScipyAndEffectsize) {
  const auto rank = reference::rank_references("wilcoxon_fixture");
  for (const Record& r : fixture().of("wilcoxon")) {
    const std::string& name = r.words.at(1);
    SCOPED_TRACE(name + " m=" + r.words.at(2));
    const auto& d = fixture().data.at(name);
    const std::optional<int> m = bonferroni_count(r);
    const TestResult result = wilcoxon_analysis(d.condition, "phase", d.value, "score", m);
    ASSERT_TRUE(result.success) << result.result_text;

    const std::string first = r.words.at(3), second = r.words.at(4);
    const int64_t n = std::stoll(r.words.at(5));
    const double w = r.number(6), p = r.number(7), reported = r.number(8);
    // Field 9 is skipped here: it tells whether the p-value is exact, which
    // ExactAndApproximatePValuesAsScipy checks.
    const double median1 = r.number(10), iqr1 = r.number(11), median2 = r.number(12), iqr2 = r.number(13);
    // R's matched-pairs rank-biserial correlation, the d_z of the same effect and the paired
    // t-test's power there with the pairs counted at efficiency 3/pi (null: infinite).
    const auto& ref = rank.at(name);
    const double rb = ref["r"].get<double>(), power = ref["power"].get<double>();
    // JSON has no infinity, so the file stores null and the test restores the value before
    // formatting it.
    const double dz = ref["d"].is_null() ? INFINITY : ref["d"].get<double>();
    const auto actual = lines_of(result.result_text);
    // The highest line read below is actual[12], the advice line; the two group lines are 6 and 7.
    ASSERT_GE(actual.size(), 13u);
    // The advice is judged here and then copied into the expected text, so this call is the only
    // check of its content.
    reference::expect_rank_advice_line(actual[12], reported, power, rb);
    // Fields 17 to 20 are the limits for the first condition's bounds and 21 to 24 those for the
    // second's, each in the order lowest and highest lower bound, lowest and highest upper bound.
    const ShownInterval ci1 = shown_interval(actual[6], r.number(17), r.number(18), r.number(19), r.number(20));
    const ShownInterval ci2 = shown_interval(actual[7], r.number(21), r.number(22), r.number(23), r.number(24));

    const std::string sig = reported < 0.05 ? "Significant" : "Not Significant";
    const auto stats_line = [n](const std::string& label, double median, double iqr, const ShownInterval& ci) {
      return fmt::format("{}: N = {} Median = {}, IQR = {}, CI95% = [{}, {}]", label, n, f2(median), f2(iqr), ci.low,
                         ci.high);
    };
    EXPECT_EQ(result.result_text,
              testing::result_text({
                  "Wilcoxon Signed-Rank Test Results:",
                  "W-statistic: " + f2(w),
                  expected_p_line(actual[2], p, reported, m.has_value()),
                  "Interpretation: " + sig,
                  "",
                  "Group Statistics:",
                  stats_line(first, median1, iqr1, ci1),
                  stats_line(second, median2, iqr2, ci2),
                  "",
                  "Power Analysis (paired t-test at d = " + reference::effect_text(dz) +
                      ", asymptotic relative efficiency 3/π):",
                  "Effect Size: " + reference::effect_text(rb) + " (matched-pairs rank-biserial correlation, " +
                      reference::correlation_word(rb) + ")",
                  "Power: " + f2(power) + " (" + power_class(power) + " power)",
                  actual[12],
              }));
    const auto describe = [](const std::string& label, double median, double iqr, const ShownInterval& ci) {
      return fmt::format("{} had a median of {} (IQR = {}, CI95% = [{}, {}])", label, f2(median), f2(iqr), ci.low,
                         ci.high);
    };
    // The bounds were taken from the result text, so this comparison also proves that the report
    // shows the same intervals as the result.
    EXPECT_EQ(result.report_text,
              testing::report_text({
                  "A Wilcoxon Signed-Rank Test was conducted to compare " + first + " and " + second + ".",
                  "The test yielded a W-statistic of " + f2(w) + ", with " + p_text(reported) +
                      (m ? "(Bonferroni Corrected)" : "") + ".",
                  std::string("The result was ") + (reported < 0.05 ? "" : "not ") + "statistically significant.",
                  describe(first, median1, iqr1, ci1) + ", while " + describe(second, median2, iqr2, ci2) + ".",
                  "The matched-pairs rank-biserial correlation was " + reference::effect_text(rb) + " (" +
                      reference::correlation_word(rb) + ").",
                  "The power of the test was " + f2(power) + ", indicating " + power_class(power) + " power.",
              }));
    EXPECT_EQ(*result.significant, reported < 0.05);
  }
}

TEST(WilcoxonSignedRank, ExactAndApproximatePValuesAsScipy) {
  for (const Record& r : fixture().of("wilcoxon")) {
    SCOPED_TRACE(r.words.at(1));
    const auto& d = fixture().data.at(r.words.at(1));
    // The column names are arbitrary here; calling the pairing and the test directly checks W and
    // p before any formatting or adjustment.
    const PairedSamples s = pair_first_two_conditions(d.condition, "c", d.value, "v");
    const SignedRank test = wilcoxon_signed_rank(s.first, s.second);
    EXPECT_DOUBLE_EQ(test.w, r.number(6));
    // The absolute part keeps the check usable when p is close to 0, and the relative part allows
    // for rounding in larger values.
    EXPECT_NEAR(test.p_value, r.number(7), 1e-12 + 1e-10 * r.number(7));
    EXPECT_EQ(test.exact, r.words.at(9) == "1");
  }
}

TEST(WilcoxonSignedRank, ExactNullDistributionOfSmallSamples) {
  // n = 3: the 8 sign patterns give positive rank sums 0, 1, 2, 3, 3, 4, 5, 6.
  EXPECT_DOUBLE_EQ(signed_rank_cdf(0, 3), 1.0 / 8);
  // Five of the eight patterns have a sum of at most 3: 0, 1, 2, 3 and 3. The two patterns that
  // tie at 3 must both be counted.
  EXPECT_DOUBLE_EQ(signed_rank_cdf(3, 3), 5.0 / 8);
  EXPECT_DOUBLE_EQ(signed_rank_cdf(6, 3), 1.0);
  // n = 50, the largest exact case: symmetric, half the mass up to the centre 637.5.
  EXPECT_NEAR(signed_rank_cdf(637, 50), 0.5, 1e-15);
}

Column texts(const std::vector<std::string>& v) { return Column::from_texts(v); }

TEST(PairedTests, PairingFailures) {
  // One pair left after the missing value: too few for both tests.
  const Column cond = texts({"a", "b", "a", "b"});
  // Condition a holds 1 and NaN, b holds 2 and 5. The second pair lacks its a value and is
  // dropped, leaving only (1, 2).
  const Column one_pair = Column::from_doubles({1, 2, NAN, 5});
  EXPECT_EQ(paired_t_test_analysis_with_ci(cond, "c", one_pair, "v").result_text,
            "At least one group has insufficient sample size.");
  EXPECT_EQ(wilcoxon_analysis(cond, "c", one_pair, "v").result_text,
            "At least one group has insufficient sample size.");

  // All differences zero: no t statistic, and no non-zero difference to rank.
  const Column same = texts({"a", "a", "a", "b", "b", "b"});
  const Column equal_values = Column::from_doubles({1, 2, 3, 1, 2, 3});
  // The t test has enough pairs and fails later, for want of a p-value, while the signed-rank test
  // discards zero differences and then has too few. That is why the same data gives two different
  // messages.
  const TwoGroupResult t = paired_t_test_analysis_with_ci(same, "c", equal_values, "v");
  EXPECT_FALSE(t.success);
  EXPECT_EQ(t.result_text, "No p-value. Analysis could not be performed.");
  EXPECT_FALSE(t.group_statistics);
  const TestResult w = wilcoxon_analysis(same, "c", equal_values, "v");
  EXPECT_FALSE(w.success);
  EXPECT_EQ(w.result_text, "At least one group has insufficient sample size.");
  EXPECT_FALSE(w.significant);

  // One non-zero difference among three: still too few for the signed-rank test.
  EXPECT_EQ(wilcoxon_analysis(same, "c", Column::from_doubles({1, 2, 3, 1, 2, 4}), "v").result_text,
            "At least one group has insufficient sample size.");
}

TEST(PairedTests, BadInputIsNamed) {
  const Column values = Column::from_doubles({1, 2, 3});
  try {
    paired_t_test_analysis_with_ci(texts({"a", "a", "a"}), "visit", values, "v");
    // Reached only if nothing was thrown; without it the test would pass when a single condition
    // is accepted.
    ADD_FAILURE() << "one condition accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "visit must have at least two distinct values.");
  }
  EXPECT_THROW(wilcoxon_analysis(texts({"a", "b", "a"}), "visit", texts({"x", "y", "z"}), "weight"),
               std::invalid_argument);
  // The data itself can be paired, as (1, 2) and (4, 3), so the negative comparison count is the
  // reason for the exception.
  EXPECT_THROW(paired_t_test_analysis_with_ci(texts({"a", "b", "a", "b"}), "visit",
                                              Column::from_doubles({1, 2, 4, 3}), "v", -2),
               std::invalid_argument);
}

TEST(PairedTests, BonferroniAdjustedPDecides) {
  // "ties_zero": the signed-rank p of 0.0055 is significant alone and not with ten
  // comparisons (0.055); the interpretation, the report and the flag follow the adjusted p.
  const auto alone = fixture().of("wilcoxon", "ties_zero");
  // These assertions pin the fixture: the first record is the unadjusted one, the second has ten
  // comparisons, and their p-values lie on opposite sides of 0.05. If the data changed, the checks
  // below would no longer show that the adjusted p decides.
  ASSERT_EQ(alone.size(), 2u);
  ASSERT_EQ(alone[1].words.at(2), "10");
  ASSERT_LT(alone[0].number(8), 0.05);
  ASSERT_GE(alone[1].number(8), 0.05);
  const auto& d = fixture().data.at("ties_zero");
  const TestResult w = wilcoxon_analysis(d.condition, "c", d.value, "score", 10);
  EXPECT_FALSE(*w.significant);
  EXPECT_NE(w.result_text.find("Interpretation: Not Significant\n"), std::string::npos);
  EXPECT_NE(w.report_text.find("p = 0.055(Bonferroni Corrected)."), std::string::npos) << w.report_text;
  EXPECT_TRUE(*wilcoxon_analysis(d.condition, "c", d.value, "score").significant);
  // A count of 0 means no adjustment.
  EXPECT_EQ(paired_t_test_analysis_with_ci(d.condition, "c", d.value, "score", 0).result_text,
            paired_t_test_analysis_with_ci(d.condition, "c", d.value, "score").result_text);
}

// One column per condition: the rows where both hold a value pair, named by the columns.
std::vector<Column> wide_columns(const std::string& name, std::vector<std::string>& names) {
  std::vector<Column> columns;
  for (const Record& r : wide_records())
    if (r.key() == "column" && r.words.at(1) == name) {
      // Name and column are appended together, so names[i] belongs to columns[i] as long as the
      // caller passes in an empty vector. The order is that of the records in the file.
      names.push_back(r.words.at(2));
      columns.push_back(Column::from_doubles(r.numbers_from(3)));
    }
  return columns;
}

TEST(PairedTests, ConditionsInColumnsAgreeWithRsPairedTTest) {
  // anorexia's weights after and before treatment, whole and with three cells left out.
  for (const std::string name : {"anorexia", "anorexia_with_gaps"}) {
    SCOPED_TRACE(name);
    std::vector<std::string> names;
    const std::vector<Column> columns = wide_columns(name, names);
    const Record& r = wide_record("widet", name);
    // The order of the columns sets the sign of t and of the mean difference, so it must match the
    // order in which the reference took them.
    ASSERT_EQ(names, (std::vector<std::string>{r.words.at(2), r.words.at(3)}));
    const TwoGroupResult t = paired_t_test_analysis_with_ci(columns, names);
    ASSERT_TRUE(t.success) << t.result_text;
    const auto lines = lines_of(t.result_text);
    EXPECT_EQ(lines.at(1), "T-statistic: " + f2(r.number(5)));
    EXPECT_EQ(lines.at(2), reference::p_value_line(r.number(6)));
    EXPECT_EQ(lines.at(8), mean_difference_line(names[0], names[1], r.number(7), r.number(8), r.number(9)));
    EXPECT_EQ(t.group_statistics->at(0).group, Value(names[0]));
    EXPECT_EQ(t.group_statistics->at(0).n, std::stoll(r.words.at(4)));
    EXPECT_EQ(*t.significant, r.number(6) < 0.05);

    // The same subjects in long form give the same signed-rank test.
    Column condition(ValueKind::Text), value(ValueKind::Float);
    for (size_t c = 0; c < 2; ++c)
      for (size_t i = 0; i < columns[c].size(); ++i) {
        // A row missing in either column is left out for both conditions. Skipping it in just one
        // would shift the later rows of that condition, and they would be paired with the wrong
        // partners.
        if (columns[0].is_missing(i) || columns[1].is_missing(i)) continue;
        condition.append_text(names[c]);
        value.append_double(columns[c].number(i));
      }
    const auto wide = lines_of(wilcoxon_analysis(columns, names).result_text);
    const auto long_form = lines_of(wilcoxon_analysis(condition, "c", value, "v").result_text);
    ASSERT_GE(wide.size(), 4u);
    // Covers the title, W, the p-value line and the interpretation; the group lines after them are
    // not compared.
    EXPECT_EQ(std::vector<std::string>(wide.begin(), wide.begin() + 4),
              std::vector<std::string>(long_form.begin(), long_form.begin() + 4));
  }
}

TEST(PairedTests, ConditionsInColumnsThatCannotBePairedSayWhy) {
  // Only row 0 has both a before and an after value: row 1 lacks the first and row 2 the second.
  const Column before = Column::from_doubles({1, NAN, 3}), after = Column::from_doubles({2, 5, NAN});
  const Column third = Column::from_doubles({4, 5, 6});
  struct Case {
    std::string name;
    std::vector<Column> columns;
    std::vector<std::string> names;
    std::string reason;
  };
  const std::vector<Case> cases{
      {"one complete row", {before, after}, {"before", "after"},
       "Only 1 row has a value in every one of before, after; at least 2 complete rows are needed."},
      {"three columns", {before, after, third}, {"before", "after", "later"},
       "A paired test compares exactly 2 conditions; 3 were given (before, after, later)."},
  };
  // Both analyses must give the same reason, word for word, and report it as a failed result and
  // not as an exception.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TwoGroupResult t = paired_t_test_analysis_with_ci(c.columns, c.names);
    EXPECT_FALSE(t.success);
    EXPECT_EQ(t.result_text, c.reason);
    EXPECT_FALSE(t.group_statistics);
    EXPECT_EQ(wilcoxon_analysis(c.columns, c.names).result_text, c.reason);
  }
  // A text column is a wrong kind of input, not a shortage of data, so it throws where the cases
  // above return a message.
  EXPECT_THROW(paired_t_test_analysis_with_ci({before, Column::from_texts({"x", "y", "z"})}, {"before", "after"}),
               std::invalid_argument);
}

TEST(PairedT, ConstantNonZeroDifferencesAreInfinitelySignificant) {
  // Each difference is 1 - 2 = -1 and their spread is 0, so t is a negative number over zero,
  // minus infinity, and p is 0. Differences that are all zero take the other path, shown in
  // PairingFailures.
  const PairedT test = paired_t_test(std::vector<double>{1, 2, 3}, std::vector<double>{2, 3, 4});
  EXPECT_EQ(test.t, -INFINITY);
  EXPECT_EQ(test.p_value, 0);
}

}  // namespace
}  // namespace morvane

namespace morvane {
namespace {

TEST(ConditionSamples, PairingCutsToTheShorterConditionAndDropsMissingPairs) {
  // A has 10 rows, B 8, C is a third condition; A's third value is missing.
  std::vector<std::string> cond;
  std::vector<double> values;
  for (int i = 0; i < 10; ++i) cond.push_back("A"), values.push_back(i == 2 ? NAN : i);
  for (int i = 0; i < 3; ++i) cond.push_back("C"), values.push_back(100 + i);
  for (int i = 0; i < 8; ++i) cond.push_back("B"), values.push_back(10 + i);
  // C's rows come before B's, so C is the second condition although B sorts first. C has three
  // rows, which cuts A to 0, 1, NaN; the third pair then falls out.
  const PairedSamples s =
      pair_first_two_conditions(Column::from_texts(cond), "c", Column::from_doubles(values), "v");
  EXPECT_EQ(to_text(s.first_condition), "A");
  EXPECT_EQ(to_text(s.second_condition), "C");  // by first appearance
  EXPECT_EQ(s.first, (std::vector<double>{0, 1}));

  // Without C: A and B, pairs 0..7 without pair 2.
  std::vector<std::string> ab(cond.begin(), cond.begin() + 10);
  std::vector<double> ab_values(values.begin(), values.begin() + 10);
  // Offset 13 skips the 10 rows of A and the 3 of C, leaving B's 8 rows.
  ab.insert(ab.end(), cond.begin() + 13, cond.end());
  ab_values.insert(ab_values.end(), values.begin() + 13, values.end());
  const PairedSamples t =
      pair_first_two_conditions(Column::from_texts(ab), "c", Column::from_doubles(ab_values), "v");
  // A is cut to its first 8 rows and pair 2 is dropped from both sides, so B's 12 disappears
  // together with A's missing value.
  EXPECT_EQ(t.first, (std::vector<double>{0, 1, 3, 4, 5, 6, 7}));
  EXPECT_EQ(t.second, (std::vector<double>{10, 11, 13, 14, 15, 16, 17}));
}

TEST(ConditionSamples, ValuesPairWithConditionsByRowLabel) {
  // The value column lost row 1: its condition row counts as a missing value, so the pair
  // positions of the other rows stay where they were.
  const Column cond = Column::from_texts({"a", "a", "a", "b", "b", "b"});
  Column value;
  // Each value equals its row label, which makes the result readable. Row 1 is absent, so a holds
  // 0, nothing, 2 and pairs with 3, 4, 5 as (0, 3) and (2, 5). Matching by position in the
  // shortened column would pair 2 with 4.
  for (int64_t label : {0, 2, 3, 4, 5}) value.append(Value{static_cast<double>(label)}, label);
  const PairedSamples s = pair_first_two_conditions(cond, "c", value, "v");
  EXPECT_EQ(s.first, (std::vector<double>{0, 2}));
  EXPECT_EQ(s.second, (std::vector<double>{3, 5}));
}

TEST(ConditionSamples, CompleteSubjectsReachEveryCondition) {
  // Subject numbers count the present rows within each condition: the missing C value of
  // row 1 leaves C with two subjects, so the third subject is dropped everywhere.
  const Column cond = Column::from_texts({"A", "B", "C", "A", "B", "C", "A", "B", "C"});
  const Column value = Column::from_doubles({1, 2, 3, 4, 5, NAN, 7, 8, 9});
  // C's present values are 3 and 9, so 9 becomes its second subject and stands beside A's 4, not
  // A's 7. This differs from pair_first_two_conditions, where a missing value keeps its position.
  const SubjectsByCondition s = complete_subjects(cond, value, "v");
  ASSERT_EQ(s.conditions.size(), 3u);
  EXPECT_EQ(s.subject_count(), 2u);
  EXPECT_EQ(s.values[0], (std::vector<double>{1, 4}));
  EXPECT_EQ(s.values[2], (std::vector<double>{3, 9}));
}

}  // namespace
}  // namespace morvane

#include "stats/statistical_functions/friedman.h"
#include "stats/statistical_functions/within_subject_anova.h"

namespace morvane {
namespace {

TEST(WithinSubjectAnova, AgreesWithAnovaRM) {
  for (const Record& r : fixture().of("rmanova")) {
    SCOPED_TRACE(r.words.at(1));
    const auto& d = fixture().data.at(r.words.at(1));
    const SubjectsByCondition s = complete_subjects(d.condition, d.value, "v");
    // The count is checked first, because an F value from a different set of subjects would not be
    // comparable.
    EXPECT_EQ(s.subject_count(), std::stoul(r.words.at(3)));
    const WithinSubjectAnova test = within_subject_anova(s.values);
    // F is compared relative to its size only, while the p-value below also has an absolute
    // allowance for values near 0.
    EXPECT_NEAR(test.f, r.number(4), 1e-10 * r.number(4));
    EXPECT_NEAR(test.p_value, r.number(5), 1e-12 + 1e-9 * r.number(5));
  }
}

TEST(FriedmanTest, AgreesWithScipy) {
  for (const Record& r : fixture().of("friedman")) {
    SCOPED_TRACE(r.words.at(1));
    const auto& d = fixture().data.at(r.words.at(1));
    // The statistic does not depend on the order of the conditions.
    const Friedman test = friedman_test(complete_subjects(d.condition, d.value, "v").values);
    EXPECT_NEAR(test.statistic, r.number(4), 1e-10 * r.number(4));
    EXPECT_NEAR(test.p_value, r.number(5), 1e-12 + 1e-9 * r.number(5));
  }
  // The outer list holds conditions and the inner ones subjects, so this is two conditions with
  // two subjects, too few conditions for the test.
  EXPECT_THROW(friedman_test({{1, 2}, {3, 4}}), std::invalid_argument);
  // Each subject has the same value under all three conditions, so its ranks tie completely and
  // leave no spread to divide by. The result is NaN, not an exception.
  EXPECT_TRUE(std::isnan(friedman_test({{1, 2}, {1, 2}, {1, 2}}).statistic));
}

}  // namespace
}  // namespace morvane
