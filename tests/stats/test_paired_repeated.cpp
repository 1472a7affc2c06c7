/*
 * Checks the repeated measures ANOVA, the Friedman test, the sphericity estimates and Holm's
 * adjustment, mostly against recorded reference results. The records are looked up by a key and by
 * the data set name in word 1, and their fields are read by position. The larger tests rebuild the
 * expected result and report texts from those fields and compare the strings, then compare the
 * structured values within small tolerances. The other tests use small columns or repeated data
 * whose outcome can be worked out by hand. Both the paired fixture and the sphericity records are
 * read once, on first use, and shared by the tests.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "reference_fixture.h"
#include "text_lines.h"

#include "stats/statistical_functions/friedman_analysis.h"
#include "stats/statistical_functions/p_adjust.h"
#include "stats/statistical_functions/power.h"
#include "stats/statistical_functions/repeated_measures.h"
#include "stats/statistical_functions/within_subject_anova.h"
#include "test_paired_fixture.h"
#include "test_paired_survival_text.h"

namespace morvane {
namespace {

using testing::f10;
using testing::f2;
using testing::p_text;
using testing::power_class;
using testing::Record;

// The static local is filled by the first call and lives until the program ends, so tests can hold
// references into it, as they do with data.at(name).
const testing::PairedFixture& fixture() {
  static const testing::PairedFixture f = testing::read_paired_fixture();
  return f;
}

// "  - {condition}: N = ..., Mean = ..., Std = ..., CI = (..., ...)" of rmgroup / fgroup records.
std::vector<std::string> condition_lines(const std::vector<Record>& rows) {
  std::vector<std::string> lines;
  // N is copied as the record's own text, while the other numbers are rounded to two decimals.
  // Field 6, the standard error, has no place in this line; expect_rows compares it instead.
  for (const Record& r : rows)
    lines.push_back(fmt::format("  - {}: N = {}, Mean = {}, Std = {}, CI = ({}, {})", r.words.at(2), r.words.at(3),
                                f2(r.number(4)), f2(r.number(5)), f2(r.number(7)), f2(r.number(8))));
  return lines;
}

// Rows are matched by index, so the order of the conditions is checked along with their values.
void expect_rows(const GroupStatistics& actual, const std::vector<Record>& expected) {
  // A failed ASSERT leaves only this helper, not the calling test. It must stand before the loop,
  // which indexes both lists with one counter.
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    const Record& r = expected[i];
    EXPECT_EQ(to_text(actual[i].group), r.words.at(2));
    EXPECT_EQ(actual[i].n, std::stoll(r.words.at(3)));
    EXPECT_NEAR(actual[i].mean, r.number(4), 1e-9);
    EXPECT_NEAR(actual[i].sd, r.number(5), 1e-9);
    EXPECT_NEAR(actual[i].se, r.number(6), 1e-9);
    EXPECT_NEAR(actual[i].ci_low, r.number(7), 1e-9);
    EXPECT_NEAR(actual[i].ci_high, r.number(8), 1e-9);
  }
}

// The sphericity records of sphericity_reference.txt (R's afex and car).
const std::vector<Record>& sphericity_records() {
  static const std::vector<Record> records = testing::read_records("sphericity_reference.txt");
  return records;
}

// The copies keep the order of the file. Callers depend on that order: it sets the order of the
// conditions for "column" records and the order of the table rows for "pair" records.
std::vector<Record> sphericity_of(const std::string& key, const std::string& name) {
  std::vector<Record> out;
  for (const Record& r : sphericity_records())
    if (r.key() == key && r.words.at(1) == name) out.push_back(r);
  return out;
}

// What an "rm" record says the analysis reports: Greenhouse-Geisser corrected where Mauchly's
// test rejects sphericity or has none.
struct SphericityReference {
  // A reference, not a copy: the record has to outlive this object, so callers first keep the
  // result of sphericity_of in a named vector. The fields used are 2 for the number of conditions,
  // 5 and 6 for the degrees of freedom, 7 for the uncorrected p, 8 and 9 for Mauchly's W and p, 10
  // and 11 for the Greenhouse-Geisser epsilon and p, and 12 for the Huynh-Feldt epsilon.
  const Record& r;
  bool has_mauchly() const { return r.words.at(9) != "nan"; }
  // Two conditions give one difference per subject, so sphericity cannot fail and no correction
  // applies. has_mauchly() is asked before field 9 is compared, because NaN < 0.05 is false and
  // would read as "not rejected". With three conditions, a Mauchly p of 0.03 means corrected, 0.11
  // means uncorrected and "nan" means corrected.
  bool corrected() const { return r.number(2) > 2 && (!has_mauchly() || r.number(9) < 0.05); }
  double p() const { return corrected() ? r.number(11) : r.number(7); }
  std::string df() const {
    const double e = corrected() ? r.number(10) : 1;
    // The correction multiplies both degrees of freedom by the same epsilon, which makes them
    // fractional: 3 and 27 with an epsilon of 0.5 become "1.50, 13.50". Uncorrected ones print as
    // whole numbers, "3, 27".
    return corrected() ? f2(r.number(5) * e) + ", " + f2(r.number(6) * e)
                       : fmt::format("{:.0f}, {:.0f}", r.number(5), r.number(6));
  }
  std::string mauchly() const { return fmt::format("W = {:.4f}, {}", r.number(8), p_text(r.number(9))); }

  std::vector<std::string> lines() const {
    std::vector<std::string> out{"Degrees of Freedom: " + df() + (corrected() ? " (Greenhouse-Geisser corrected)" : "")};
    // With two conditions the block ends here after three lines, without an epsilon line; from
    // three conditions on it has four.
    if (r.number(2) == 2) return {out[0], "Sphericity (Mauchly's test): not needed with 2 conditions", "Sphericity Assumed: Yes"};
    out.push_back("Sphericity (Mauchly's test): " +
                  (has_mauchly() ? mauchly() : "not computable with fewer subjects than conditions"));
    // The Huynh-Feldt epsilon is expected only together with a Mauchly result, whereas the
    // Greenhouse-Geisser one is also shown when the test cannot be computed, since the correction
    // then rests on it.
    out.push_back(fmt::format("Epsilon: Greenhouse-Geisser = {:.3f}", r.number(10)) +
                  (has_mauchly() ? fmt::format(", Huynh-Feldt = {:.3f}", r.number(12)) : ""));
    out.push_back(std::string("Sphericity Assumed: ") +
                  (corrected() ? "No (the Greenhouse-Geisser corrected p-value is reported)" : "Yes"));
    return out;
  }
  std::string sentence() const {
    const std::string correction =
        fmt::format("so the degrees of freedom were corrected with the Greenhouse-Geisser epsilon of {:.2f} (df = {}).",
                    r.number(10), df());
    // The order of these cases matters. With three or more conditions, an uncorrected analysis has
    // a Mauchly p of at least 0.05, so mauchly() has numbers to print. Past this line the analysis
    // is corrected, and has_mauchly() only decides which reason is given.
    if (!corrected()) return "Mauchly's test did not indicate a violation of sphericity (" + mauchly() + ").";
    if (!has_mauchly())
      return "Mauchly's test of sphericity could not be computed with fewer subjects than conditions, " + correction;
    return "Mauchly's test indicated that sphericity was violated (" + mauchly() + "), " + correction;
  }
};

// Paired t-tests with Holm's adjustment, as the "pair" records give them.
void expect_paired_comparisons(const DataTable& table, const std::vector<Record>& pairs) {
  EXPECT_EQ(table.columns, (std::vector<std::string>{"Group1", "Group2", "Mean Diff.", "T", "Raw P", "P-Value"}));
  ASSERT_EQ(table.row_count(), pairs.size());
  for (size_t i = 0; i < pairs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(to_text(table.cell(i, "Group1")), pairs[i].words.at(2));
    EXPECT_EQ(to_text(table.cell(i, "Group2")), pairs[i].words.at(3));
    EXPECT_NEAR(to_number(table.cell(i, "Mean Diff.")), pairs[i].number(4), 1e-9);
    EXPECT_NEAR(to_number(table.cell(i, "T")), pairs[i].number(5), 1e-9);
    // The p-values get a tighter absolute tolerance than the differences and t statistics, because
    // with 1e-9 any two p-values below that size would pass as equal.
    EXPECT_NEAR(to_number(table.cell(i, "Raw P")), pairs[i].number(6), 1e-12);
    EXPECT_NEAR(to_number(table.cell(i, "P-Value")), pairs[i].number(7), 1e-12);
  }
}

// Combines two references for each data set: F, the effect size, the power and the required size
// come from the "rmanova" record, the p-value and the sphericity lines from the matching "rm"
// record.
TEST(RepeatedMeasuresAnova, AgreesWithAnovaRMAndAfex) {
  for (const Record& r : fixture().of("rmanova")) {
    const std::string& name = r.words.at(1);
    SCOPED_TRACE(name);
    const auto& d = fixture().data.at(name);
    const KGroupResult result = repeated_measures_anova(d.condition, "visit", d.value, "score");
    ASSERT_TRUE(result.success) << result.result_text;

    const auto rm = sphericity_of("rm", name);
    // The next line takes rm[0] and keeps a reference to it, so there must be a record, and rm has
    // to stay alive for the rest of the loop body.
    ASSERT_EQ(rm.size(), 1u);
    const SphericityReference sphericity{rm[0]};
    EXPECT_NEAR(rm[0].number(4), r.number(4), 1e-9);  // R and statsmodels agree on F
    // p is the corrected p-value where the correction applies. The interpretation, the advice
    // line, the significance flag and the presence of pairwise comparisons are all derived from it
    // below.
    const double F = r.number(4), p = sphericity.p(), f = r.number(6), power = r.number(7), required = r.number(8);
    std::vector<std::string> lines{"Repeated Measures ANOVA Results:", "F-statistic: " + f2(F),
                                   reference::p_value_line(p)};
    for (const auto& line : sphericity.lines()) lines.push_back(line);
    lines.insert(lines.end(), {
        std::string("Interpretation: ") + (p < 0.05 ? "Significant" : "Not Significant"),
        "",
        "Power Analysis:",
        "Effect Size: " + reference::effect_text(f),
        "Power: " + f2(power) + " (" + power_class(power) + " power)",
    });
    // The reference's required observations, k for each subject.
    const long long k = std::stoll(r.words.at(2)), subjects = std::stoll(r.words.at(3));
    // A negative value marks a record for which no advice line is expected. Otherwise the total
    // number of observations and k are passed on, so that the advice can be compared with the
    // number of subjects.
    if (required >= 0)
      lines.push_back(reference::advice_line(p < 0.05, power, f, reference::per_group_of(static_cast<long long>(required), k),
                                             static_cast<double>(subjects)));
    lines.insert(lines.end(), {"", "Group Statistics:"});
    const auto rows = fixture().of("rmgroup", name);
    for (const std::string& line : condition_lines(rows)) lines.push_back(line);
    EXPECT_EQ(result.result_text, testing::result_text(lines));
    EXPECT_EQ(result.report_text,
              testing::report_text({
                  "A repeated measures ANOVA was conducted to compare the means of score across the levels of visit.",
                  "The test yielded an F-statistic of " + f2(F) + ", with " + p_text(p) + ".",
                  sphericity.sentence(),
                  "The power of the test was " + f2(power) + ", indicating " + power_class(power) + " power.",
              }));
    EXPECT_EQ(*result.significant, p < 0.05);
    ASSERT_TRUE(result.group_statistics);
    expect_rows(*result.group_statistics, rows);
    // The conditions are texts, also when the column holds numbers.
    for (const GroupStatisticsRow& row : *result.group_statistics)
      EXPECT_TRUE(std::holds_alternative<std::string>(row.group));

    // Pairwise comparisons follow only a significant result. For p of 0.05 or more both the table
    // and its title must be empty, and the loop goes on with the next data set.
    if (p >= 0.05) {
      EXPECT_FALSE(result.pairwise_table);
      EXPECT_FALSE(result.pairwise_title);
      continue;
    }
    ASSERT_TRUE(result.pairwise_table);
    EXPECT_EQ(*result.pairwise_title, "Pairwise Comparisons (paired t-tests, Holm correction):");
    expect_paired_comparisons(*result.pairwise_table, sphericity_of("pair", name));
  }
}

TEST(RepeatedMeasuresAnova, SphericityAndItsCorrectionAgreeWithAfex) {
  // Orthodont (spherical), Indometh's first five times (Mauchly p = 0.11), all eleven times
  // (fewer subjects than conditions: no Mauchly, epsilon 0.21), and a set where sphericity fails.
  for (const std::string name : {"orthodont", "indometh", "indometh_all_times", "uneven"}) {
    SCOPED_TRACE(name);
    std::vector<Column> columns;
    std::vector<std::string> names;
    std::vector<std::vector<double>> values;
    // The same numbers are collected twice: as plain vectors for sphericity() and as one Column
    // per condition for the overload of repeated_measures_anova that takes wide data. Names and
    // columns must stay in step, since they are matched by position.
    for (const Record& c : sphericity_of("column", name)) {
      names.push_back(c.words.at(2));
      values.push_back(c.numbers_from(3));
      columns.push_back(Column::from_doubles(values.back()));
    }
    const auto rm_records = sphericity_of("rm", name);
    ASSERT_EQ(rm_records.size(), 1u);
    const Record& rm = rm_records[0];
    const SphericityReference reference{rm};
    // The estimates are compared directly first, to about ten decimals. The texts checked further
    // down show W with four decimals and epsilon with three, so they would hide small deviations.
    const Sphericity check = sphericity(values);
    EXPECT_NEAR(check.greenhouse_geisser, rm.number(10), 1e-10);
    // Whether a Mauchly p-value exists is itself part of the check. W, its p-value and the
    // Huynh-Feldt epsilon are compared only where the reference has them; reading the empty
    // optionals would be undefined.
    EXPECT_EQ(check.mauchly_p.has_value(), reference.has_mauchly());
    if (reference.has_mauchly()) {
      EXPECT_NEAR(*check.mauchly_w, rm.number(8), 1e-10);
      EXPECT_NEAR(*check.mauchly_p, rm.number(9), 1e-10 * std::max(1.0, rm.number(9)));
      EXPECT_NEAR(check.huynh_feldt, rm.number(12), 1e-10);
    }

    const KGroupResult result = repeated_measures_anova(columns, names);
    ASSERT_TRUE(result.success) << result.result_text;
    const auto lines = testing::lines_of(result.result_text);
    EXPECT_EQ(lines.at(1), "F-statistic: " + f2(rm.number(4)));
    EXPECT_EQ(lines.at(2), reference::p_value_line(reference.p()));
    const auto expected = reference.lines();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.begin() + 3 + static_cast<long>(expected.size())),
              expected);
    EXPECT_NE(result.report_text.find(reference.sentence()), std::string::npos) << result.report_text;
    EXPECT_EQ(*result.significant, reference.p() < 0.05);
    if (*result.significant) expect_paired_comparisons(*result.pairwise_table, sphericity_of("pair", name));
  }
}

TEST(FriedmanAnalysis, AgreesWithScipyHolmAndEffectsize) {
  // Kendall's W comes from a second reference, looked up by the same data set names as the
  // "friedman" records; at(name) throws if a name is absent there.
  const auto rank = reference::rank_references("friedman_fixture");
  for (const Record& r : fixture().of("friedman")) {
    const std::string& name = r.words.at(1);
    SCOPED_TRACE(name);
    const auto& d = fixture().data.at(name);
    const KGroupResult result = friedman_test_analysis(d.condition, "visit", d.value, "score");
    ASSERT_TRUE(result.success) << result.result_text;

    const double chi2 = r.number(4), p = r.number(5);
    // Kendall's W from R's effectsize, with Cohen's words.
    const double w = rank.at(name)["w"].get<double>();
    // The same wording is expected in the result text and in the report, so it is built once.
    const std::string agreement = reference::effect_text(w) + " (" + reference::correlation_word(w) + ")";
    std::vector<std::string> lines{
        "Friedman Test Results:",
        "Chi-square statistic: " + f2(chi2),
        reference::p_value_line(p),
        std::string("Interpretation: ") + (p < 0.05 ? "Significant" : "Not Significant"),
        "Effect Size: " + agreement + " (Kendall's W)",
        "",
        "Group Statistics:",
    };
    const auto rows = fixture().of("fgroup", name);
    for (const std::string& line : condition_lines(rows)) lines.push_back(line);
    EXPECT_EQ(result.result_text, testing::result_text(lines));
    EXPECT_EQ(result.report_text,
              testing::report_text({
                  "A Friedman test was conducted to evaluate differences in score across levels of visit.",
                  "The test produced a chi-square statistic of " + f2(chi2) + " with " + p_text(p) + ".",
                  std::string("This suggests ") + (p < 0.05 ? "a significant" : "no significant") +
                      " difference among the conditions.",
                  "Kendall's W was " + agreement + ".",
              }));
    EXPECT_EQ(*result.significant, p < 0.05);
    ASSERT_TRUE(result.group_statistics);
    expect_rows(*result.group_statistics, rows);

    const auto pairs = fixture().of("fpair", name);
    // Here the records decide, not the p-value: a data set without "fpair" records must have no
    // pairwise table.
    if (pairs.empty()) {
      EXPECT_FALSE(result.pairwise_table);
      continue;
    }
    ASSERT_TRUE(result.pairwise_table);
    EXPECT_EQ(*result.pairwise_title, "Pairwise Comparisons (Wilcoxon signed-rank, Holm-Bonferroni correction):");
    const DataTable& table = *result.pairwise_table;
    EXPECT_EQ(table.columns, (std::vector<std::string>{"Group1", "Group2", "Raw P", "P-Value"}));
    ASSERT_EQ(table.row_count(), pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i) {
      EXPECT_EQ(to_text(table.cell(i, "Group1")), pairs[i].words.at(2));
      EXPECT_EQ(to_text(table.cell(i, "Group2")), pairs[i].words.at(3));
      // Word 4 is the raw and word 5 the adjusted p-value. Each is checked on its own, because
      // either may be recorded as "nan", and the cell must then count as missing.
      for (const auto& [column, word] : {std::pair{"Raw P", 4}, std::pair{"P-Value", 5}}) {
        const Value& cell = table.cell(i, column);
        if (pairs[i].words.at(static_cast<size_t>(word)) == "nan") {
          EXPECT_TRUE(is_missing(cell)) << column;  // all differences zero: no test
        } else {
          EXPECT_NEAR(to_number(cell), pairs[i].number(static_cast<size_t>(word)), 1e-12) << column;
        }
      }
    }
  }
}

TEST(FriedmanAnalysis, ConditionsKeepTheirTypeAndNumericOrder) {
  // Conditions 10, 1, 2 by first appearance: the ANOVA orders them as texts ("1", "10", "2"),
  // the Friedman test as numbers (1, 2, 10).
  const auto& d = fixture().data.at("int_levels");
  const KGroupResult f = friedman_test_analysis(d.condition, "visit", d.value, "score");
  ASSERT_TRUE(f.success);
  ASSERT_EQ(f.group_statistics->size(), 3u);
  // std::get throws unless the label is stored as an integer, so this checks the type as well as
  // the order: index 2 is the last of 1, 2, 10.
  EXPECT_EQ(std::get<int64_t>((*f.group_statistics)[2].group), 10);
  const KGroupResult a = repeated_measures_anova(d.condition, "visit", d.value, "score");
  // Index 1 is the middle of "1", "10", "2"; in numeric order it would be 2.
  EXPECT_EQ(to_text((*a.group_statistics)[1].group), "10");
}

TEST(RepeatedTests, Failures) {
  const Column one = Column::from_texts({"a", "a", "a"});
  const Column three = Column::from_doubles({1, 2, 3});
  const KGroupResult anova = repeated_measures_anova(one, "c", three, "v");
  EXPECT_FALSE(anova.success);
  EXPECT_EQ(anova.result_text, "Need at least 2 groups.");
  // A failed analysis leaves its optional parts empty, so callers can test them without looking at
  // success first.
  EXPECT_FALSE(anova.group_statistics || anova.significant || anova.pairwise_table || anova.pairwise_title);
  EXPECT_EQ(friedman_test_analysis(one, "c", three, "v").result_text,
            "Need at least two conditions for Friedman test.");

  // Two conditions: the Friedman test needs three.
  const Column two = Column::from_texts({"a", "b", "a", "b", "a", "b"});
  const Column six = Column::from_doubles({1, 2, 3, 5, 4, 7});
  const KGroupResult f = friedman_test_analysis(two, "c", six, "v");
  EXPECT_FALSE(f.success);
  // rfind with position 0 can match only at the start, which makes this a prefix test. The rest of
  // the message is left open.
  EXPECT_EQ(f.result_text.rfind("Friedman test failed: ", 0), 0u) << f.result_text;

  // One complete subject leaves the ANOVA no error degrees of freedom.
  const KGroupResult single = repeated_measures_anova(Column::from_texts({"a", "b"}), "c",
                                                      Column::from_doubles({1, 2}), "v");
  // The error degrees of freedom are (conditions - 1) * (subjects - 1), here 1 * 0 = 0.
  EXPECT_EQ(single.result_text.rfind("Error in ANOVA: ", 0), 0u) << single.result_text;

  // Every subject constant across conditions: no variation for either test.
  const Column flat = Column::from_doubles({1, 1, 1, 2, 2, 2, 3, 3, 3});
  // Read in threes, the values are 1, 1, 1 for the first subject, 2, 2, 2 for the second and 3, 3,
  // 3 for the third. Without the subject means nothing is left, so F would be 0 / 0, and the ranks
  // within each subject are all tied.
  const Column abc = Column::from_texts({"a", "b", "c", "a", "b", "c", "a", "b", "c"});
  EXPECT_EQ(repeated_measures_anova(abc, "c", flat, "v").result_text.rfind("Error in ANOVA: ", 0), 0u);
  EXPECT_EQ(friedman_test_analysis(abc, "c", flat, "v").result_text.rfind("Friedman test failed: ", 0), 0u);
}

TEST(RepeatedMeasuresAnova, EqualConditionMeansHaveNoSampleSize) {
  // F = 0: no study of any size detects the effect, and the result says so instead of failing.
  const Column cond = Column::from_texts({"a", "b", "a", "b", "a", "b"});
  // Condition a gets 1, 2, 3 and b gets 2, 1, 3, so both means are 2. The differences -1, 1 and 0
  // still vary, which keeps the error variance above zero: F is a true 0, not 0 / 0 as in the
  // failure case.
  const Column value = Column::from_doubles({1, 2, 2, 1, 3, 3});
  const KGroupResult result = repeated_measures_anova(cond, "c", value, "v");
  ASSERT_TRUE(result.success) << result.result_text;
  // With no effect the test rejects just as often as its significance level, hence the power of
  // 0.05.
  EXPECT_NE(result.result_text.find("Effect Size: 0.000\nPower: 0.05 (weak power)\nThe observed effect is too small"),
            std::string::npos)
      << result.result_text;
}

TEST(RepeatedMeasuresAnova, EffectSizeDoesNotGrowWithTheSample) {
  // Every subject of a complete set repeated four times: F grows about fourfold, while
  // Cohen's f stays near its value.
  const auto& d = fixture().data.at("int_levels");
  std::vector<Value> cond, value;
  for (int copy = 0; copy < 4; ++copy) {
    // Appending whole copies keeps the rows of each subject complete, so every copy adds new
    // subjects with the same values.
    const auto c = d.condition.values(), v = d.value.values();
    cond.insert(cond.end(), c.begin(), c.end());
    value.insert(value.end(), v.begin(), v.end());
  }
  const auto effect = [](const KGroupResult& r) {
    const size_t at = r.result_text.find("Effect Size: ");
    // "Effect Size: " is 13 characters long; stod reads the number after it and stops at the line
    // break.
    return std::stod(r.result_text.substr(at + 13));
  };
  const double once = effect(repeated_measures_anova(d.condition, "c", d.value, "v"));
  const double four = effect(repeated_measures_anova(Column::from_values(cond, d.condition.kind()), "c",
                                                     Column::from_values(value, ValueKind::Float), "v"));
  // The match cannot be exact. The error degrees of freedom grow from (k - 1)(n - 1) to (k - 1)(4n
  // - 1), so F grows by (4n - 1) / (n - 1): with 10 subjects that is 39 / 9, about 4.3 instead of
  // 4. The text also rounds the effect size.
  EXPECT_NEAR(four, once, 0.015);
}

TEST(HolmAdjustment, StepDownWithRunningMaximum) {
  // In ascending order the steps are 0.01 * 3 = 0.03, 0.03 * 2 = 0.06 and 0.04 * 1 = 0.04. The
  // last is raised to 0.06, since an adjusted value may not fall below the one before it. Results
  // return in input order, so index 1 holds the raised value.
  const std::vector<double> raw{0.01, 0.04, 0.03};
  const std::vector<double> adjusted = adjust_p_values(raw, PAdjustMethod::Holm);
  EXPECT_NEAR(adjusted[0], 0.03, 1e-15);
  EXPECT_NEAR(adjusted[1], 0.06, 1e-15);
  EXPECT_NEAR(adjusted[2], 0.06, 1e-15);
}

}  // namespace
}  // namespace morvane
