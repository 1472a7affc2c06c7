#include "stats/statistical_functions/two_group.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "base_reference.h"
#include "reference_fixture.h"
#include "text_lines.h"
#include "stats/statistical_functions/confidence.h"
#include "stats/statistical_functions/mann_whitney_u.h"
#include "stats/statistical_functions/text_format.h"

namespace morvane {
namespace {

using testing::Record;

struct Dataset {
  Column grouping, outcome;
  std::vector<double> t, mwu;  // reference numbers after the two labels
  std::string label1, label2;
};

Column grouping_column(const std::string& kind, const std::vector<std::string>& cells) {
  std::vector<Value> values;
  for (const auto& c : cells) {
    if (c == "nan") values.emplace_back(Missing{});
    else if (kind == "int") values.emplace_back(static_cast<int64_t>(std::stoll(c)));
    else if (kind == "float") values.emplace_back(std::stod(c));
    else values.emplace_back(c);
  }
  const ValueKind k = kind == "int" ? ValueKind::Integer : kind == "float" ? ValueKind::Float : ValueKind::Text;
  return Column::from_values(values, k);
}

std::map<std::string, Dataset> datasets() {
  std::map<std::string, Dataset> out;
  std::map<std::string, std::string> kinds;
  for (const Record& r : testing::read_records("base_two_group.txt")) {
    const std::string& name = r.words.at(1);
    Dataset& d = out[name];
    if (r.key() == "data") {
      kinds[name] = r.words.at(2);
    } else if (r.key() == "group") {
      d.grouping = grouping_column(kinds.at(name), {r.words.begin() + 2, r.words.end()});
    } else if (r.key() == "outcome") {
      d.outcome = Column::from_doubles(r.numbers_from(2));
    } else {
      // A whole number of a floating-point grouping reads without ".0" ("1", not "1.0").
      const auto shown = [&](std::string label) {
        if (kinds.at(name) == "float" && label.ends_with(".0")) label.resize(label.size() - 2);
        return label;
      };
      d.label1 = shown(r.words.at(2)), d.label2 = shown(r.words.at(3));
      (r.key() == "ttest" ? d.t : d.mwu) = r.numbers_from(4);
    }
  }
  return out;
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string f2(double x) { return fmt::format("{:.2f}", x); }

std::string p_text(double p) { return p < 0.001 ? "p < 0.001" : fmt::format("p = {:.3f}", p); }

// The power line from statsmodels' power.
std::string expected_power_line(double power) {
  return fmt::format("Power: {:.2f} ({} power)", power, reference::power_class(power));
}

// The advice line: the reference's additional size of group 1 (negative where the power was
// strong) gives the follow-up study of two equal groups exactly when the groups are equal;
// for unequal groups the size is planned at equal groups, so only the kind of advice is checked.
void expect_advice_line(const std::string& line, double p, double power, double effect, double additional,
                        int64_t n1, int64_t n2) {
  if (additional < 0 || p < 0.05 || n1 == n2) {
    const auto per_group = static_cast<long long>(additional) + n1;
    EXPECT_EQ(line, additional < 0 ? "" : reference::advice_line(p < 0.05, power, effect, 2 * per_group,
                                                                  static_cast<double>(n1 + n2), per_group));
  } else {
    EXPECT_TRUE(line.starts_with("To detect an effect of this size with 80 % power, a study would need about ") ||
                line == "The observed effect is too small for a study of practical size to detect.")
        << line;
  }
}

TEST(TwoGroup, WelchTextsAndRowsAgreeWithScipyAndStatsmodels) {
  const auto all = datasets();
  ASSERT_EQ(all.size(), 8u);
  for (const auto& [name, d] : all) {
    SCOPED_TRACE(name);
    const TwoGroupResult r = t_test_analysis_with_ci(d.grouping, "Group", d.outcome, "Score");
    ASSERT_TRUE(r.success) << r.result_text;
    // t p | n mean sd se low high (group 1) | the same for group 2 | d power additional
    const auto& v = d.t;
    const double t = v[0], p = v[1];
    std::vector<std::string> expected{
        "T-Test Results:",
        "T-statistic: " + f2(t),
        reference::p_value_line(p),
        std::string("Interpretation: ") + (p < 0.05 ? "Significant" : "Not Significant"),
        "",
        "Confidence Intervals (95%):",
        fmt::format("{}: N = {} Mean = {}, STD = {}, CI = [{}, {}]", d.label1, v[2], f2(v[3]), f2(v[4]), f2(v[6]), f2(v[7])),
        fmt::format("{}: N = {} Mean = {}, STD = {}, CI = [{}, {}]", d.label2, v[8], f2(v[9]), f2(v[10]), f2(v[12]), f2(v[13])),
        "",
        "Power Analysis:",
        "Effect Size: " + reference::effect_text(v[14]) + " (Cohen's D)",
        expected_power_line(v[15]),
        "(advice line)",
    };
    const auto lines = split_lines(r.result_text);
    ASSERT_EQ(lines.size(), expected.size()) << r.result_text;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i == 12) expect_advice_line(lines[i], p, v[15], v[14], v[16], static_cast<int64_t>(v[2]), static_cast<int64_t>(v[8]));
      else EXPECT_EQ(lines[i], expected[i]) << "line " << i;
    }
    EXPECT_EQ(r.result_text.back(), '\n');

    const std::string cls = v[15] < 0.5 ? "weak" : v[15] < 0.8 ? "medium" : "strong";
    EXPECT_EQ(r.report_text,
              "A T-test was conducted to compare the means of Score between the two groups of Group.\n"
              "The test yielded a T-statistic of " + f2(t) + ", with " + p_text(p) + ".\n" +
              "The result was " + (p < 0.05 ? "statistically significant" : "not statistically significant") + ".\n" +
              fmt::format("The 95% confidence intervals for the means were [{}, {}] for {} (STD = {}) and [{}, {}] for {} (STD = {}).\n",
                          f2(v[6]), f2(v[7]), d.label1, f2(v[4]), f2(v[12]), f2(v[13]), d.label2, f2(v[10])) +
              fmt::format("The power of the test was {:.2f}, indicating {} power.", v[15], cls));
    EXPECT_EQ(r.significant, p < 0.05);

    ASSERT_TRUE(r.group_statistics);
    ASSERT_EQ(r.group_statistics->size(), 2u);
    for (size_t g = 0; g < 2; ++g) {
      const GroupStatisticsRow& row = (*r.group_statistics)[g];
      const double* ref = &v[2 + 6 * g];
      EXPECT_EQ(text::label(row.group), g == 0 ? d.label1 : d.label2);
      EXPECT_EQ(row.n, static_cast<int64_t>(ref[0]));
      const double got[] = {row.mean, row.sd, row.se, row.ci_low, row.ci_high};
      for (size_t k = 0; k < 5; ++k) EXPECT_NEAR(got[k], ref[k + 1], 1e-8 * std::max(1.0, std::abs(ref[k + 1])));
    }
  }
}

// Reads "[low, high]" after `marker` in a line; the random bounds must lie within the group's
// values and in order (their distribution is checked in BootstrapIntervalsAgreeWithNumpy).
void expect_bootstrap_interval(const std::string& line, const std::string& marker, const std::vector<double>& group) {
  const size_t at = line.find(marker);
  ASSERT_NE(at, std::string::npos) << line;
  double low = 0, high = 0;
  ASSERT_EQ(std::sscanf(line.c_str() + at + marker.size(), "[%lf, %lf]", &low, &high), 2) << line;
  const auto [min, max] = std::minmax_element(group.begin(), group.end());
  EXPECT_GE(low, *min - 0.005) << line;
  EXPECT_LE(low, high) << line;
  EXPECT_LE(high, *max + 0.005) << line;
}

// The line with its "[low, high]" interval after `marker` replaced by "[...]".
std::string without_interval(const std::string& line, const std::string& marker) {
  const size_t at = line.find(marker);
  if (at == std::string::npos) return line;
  const size_t end = line.find(']', at);
  return line.substr(0, at + marker.size()) + "[...]" + line.substr(end + 1);
}

TEST(TwoGroup, MannWhitneyTextsAgreeWithScipyAndEffectsize) {
  const auto rank = reference::rank_references("two_group");
  for (const auto& [name, d] : datasets()) {
    SCOPED_TRACE(name);
    // The rank-biserial correlation, the d of the same superiority, the power of the t-test
    // at d with each group counted at efficiency 3/pi.
    const double rb = rank.at(name)["r"].get<double>(), d_rb = rank.at(name)["d"].get<double>();
    const double power = rank.at(name)["power"].get<double>();
    const TwoGroups groups = prepare_two_groups(d.grouping, "Group", d.outcome, "Score");
    const TestResult r = mann_whitney_analysis(d.grouping, "Group", d.outcome, "Score");
    ASSERT_TRUE(r.success) << r.result_text;
    // u1 p exact median1 iqr1 median2 iqr2 effect power additional, then eight bootstrap bounds
    const auto& v = d.mwu;
    const double u = v[0], p = v[1];
    const int64_t n1 = static_cast<int64_t>(d.t[2]), n2 = static_cast<int64_t>(d.t[8]);
    std::vector<std::string> expected{
        "Mann-Whitney U Test Results:",
        "U-statistic: " + f2(u) + " (U of group " + d.label1 + ")",
        reference::p_value_line(p),
        std::string("Interpretation: ") + (p < 0.05 ? "Significant" : "Not Significant"),
        "",
        "Group Statistics:",
        fmt::format("{}: N = {} Median = {}, IQR = {}, CI95% = [...]", d.label1, n1, f2(v[3]), f2(v[4])),
        fmt::format("{}: N = {} Median = {}, IQR = {}, CI95% = [...]", d.label2, n2, f2(v[5]), f2(v[6])),
        "",
        "Power Analysis (two-sample t-test at d = " + reference::effect_text(d_rb) +
            ", asymptotic relative efficiency 3/π):",
        "Effect Size: " + reference::effect_text(rb) + " (rank-biserial correlation, " + reference::correlation_word(rb) + ")",
        expected_power_line(power),
        "(advice line)",
    };
    const auto lines = split_lines(r.result_text);
    ASSERT_EQ(lines.size(), expected.size()) << r.result_text;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i == 12) reference::expect_rank_advice_line(lines[i], p, power, rb);
      else EXPECT_EQ(without_interval(lines[i], "CI95% = "), expected[i]) << "line " << i;
    }
    expect_bootstrap_interval(lines[6], "CI95% = ", groups.group1);
    expect_bootstrap_interval(lines[7], "CI95% = ", groups.group2);

    const auto report = split_lines(r.report_text);
    ASSERT_EQ(report.size(), 6u) << r.report_text;
    EXPECT_EQ(report[0], "A Mann-Whitney U Test was conducted to compare the distributions of Score between the two "
                         "groups of Group.");
    EXPECT_EQ(report[1], "The test yielded a U-statistic of " + f2(u) + " (the U of group " + d.label1 + "), with " +
                             p_text(p) + ".");
    EXPECT_EQ(report[2], std::string("The result was ") +
                             (p < 0.05 ? "statistically significant" : "not statistically significant") + ".");
    const size_t second = report[3].find(", while ");
    ASSERT_NE(second, std::string::npos) << report[3];
    const std::string first_half = report[3].substr(0, second), second_half = report[3].substr(second);
    EXPECT_EQ(without_interval(first_half, "CI95% = "),
              fmt::format("Group {} had a median of {} (IQR = {}, CI95% = [...])", d.label1, f2(v[3]), f2(v[4])));
    EXPECT_EQ(without_interval(second_half, "CI95% = "),
              fmt::format(", while Group {} had a median of {} (IQR = {}, CI95% = [...]).", d.label2, f2(v[5]), f2(v[6])));
    expect_bootstrap_interval(first_half, "CI95% = ", groups.group1);
    expect_bootstrap_interval(second_half, "CI95% = ", groups.group2);
    EXPECT_EQ(report[4], "The rank-biserial correlation was " + reference::effect_text(rb) + " (" + reference::correlation_word(rb) + ").");
    EXPECT_EQ(report[5], fmt::format("The power of the test was {:.2f}, indicating {} power.", power,
                                     reference::power_class(power)));
    EXPECT_EQ(r.significant, p < 0.05);
  }
}

// The bootstrap bounds against numpy's mean over 1000 runs of 1000 random resamples, within
// the standard deviation of one run's bound (the exact bounds are what the runs scatter
// around). Only groups of 30 values or more
// take part: in smaller groups a bound takes a few values with jumps between them, some of
// them rare, so that 1000 runs do not estimate its spread reliably (small cases are checked
// against a brute-force bootstrap in the median bootstrap tests).
TEST(TwoGroup, BootstrapIntervalsAgreeWithNumpy) {
  int checked = 0;
  for (const auto& [name, d] : datasets()) {
    const TwoGroups g = prepare_two_groups(d.grouping, "Group", d.outcome, "Score");
    for (int which = 0; which < 2; ++which) {
      const std::vector<double>& group = which == 0 ? g.group1 : g.group2;
      if (group.size() < 30) continue;
      ++checked;
      const double* ref = &d.mwu[10 + 4 * which];  // low mean, low sd, high mean, high sd
      const MedianCi m = compute_median_iqr_ci(group);
      EXPECT_NEAR(m.ci_low, ref[0], ref[1]) << name << " group " << which + 1 << " low";
      EXPECT_NEAR(m.ci_high, ref[2], ref[3]) << name << " group " << which + 1 << " high";
    }
  }
  EXPECT_EQ(checked, 5);  // strong (2 groups), large (2), exact_uneven's 40
}

TEST(TwoGroup, MannWhitneyStatisticAndMethod) {
  for (const auto& [name, d] : datasets()) {
    const TwoGroups g = prepare_two_groups(d.grouping, "Group", d.outcome, "Score");
    const MannWhitneyU u = mann_whitney_u(g.group1, g.group2);
    EXPECT_EQ(u.u1, d.mwu[0]) << name;
    EXPECT_EQ(u.exact, d.mwu[2] == 1) << name;
    EXPECT_NEAR(u.p_value, d.mwu[1], 1e-12) << name;
  }
}

TEST(TwoGroup, ExactDistributionOfSmallSamples) {
  // m = n = 2: U = 0..4 with counts 1, 1, 2, 1, 1 of 6 arrangements.
  EXPECT_DOUBLE_EQ(mann_whitney_exact_sf(4, 2, 2), 1.0 / 6);
  EXPECT_DOUBLE_EQ(mann_whitney_exact_sf(3, 2, 2), 2.0 / 6);
  EXPECT_DOUBLE_EQ(mann_whitney_exact_sf(2, 2, 2), 4.0 / 6);
  EXPECT_DOUBLE_EQ(mann_whitney_exact_sf(0, 3, 5), 1.0);
  // The extreme of 8 against 1000 values is 1 arrangement of C(1008, 8) = 2.5e19: a tail far
  // below any printed digit, which must still come out as a probability.
  const double extreme = mann_whitney_exact_sf(8000, 8, 1000);
  EXPECT_GE(extreme, 0.0);
  EXPECT_LT(extreme, 1e-15);
  // The middle of the same distribution: P(U >= 4000) = (1 + P(U = 4000)) / 2 by symmetry.
  EXPECT_GT(mann_whitney_exact_sf(4000, 8, 1000), 0.5);
  EXPECT_LT(mann_whitney_exact_sf(4000, 8, 1000), 0.51);
}

TEST(TwoGroup, SwappingTheFirstLabelKeepsEffectAndPower) {
  const auto all = datasets();
  const Dataset& a = all.at("basic");
  const Dataset& b = all.at("swapped");
  EXPECT_EQ(a.t[14], b.t[14]);  // effect size
  EXPECT_NEAR(a.t[15], b.t[15], 1e-12);
  const auto ra = t_test_analysis_with_ci(a.grouping, "Group", a.outcome, "Score");
  const auto rb = t_test_analysis_with_ci(b.grouping, "Group", b.outcome, "Score");
  // A follow-up study is planned with equal groups, whichever group comes first.
  const auto power_block_of = [](const TwoGroupResult& r) { return r.result_text.substr(r.result_text.find("Power Analysis:")); };
  EXPECT_EQ(power_block_of(ra), power_block_of(rb));
  EXPECT_EQ(to_text((*ra.group_statistics)[0].group), "0");
  EXPECT_EQ(to_text((*rb.group_statistics)[0].group), "1");
  EXPECT_EQ((*ra.group_statistics)[0].mean, (*rb.group_statistics)[1].mean);
}

TEST(TwoGroup, PreparationErrorsAndFailures) {
  const Column three = Column::from_ints({1, 2, 3, 1, 2, 3});
  const Column y = Column::from_doubles({1, 2, 3, 4, 5, 6});
  try {
    t_test_analysis_with_ci(three, "Dose", y, "Score");
    ADD_FAILURE() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Dose must be a binary variable with exactly 2 unique values.");
  }
  EXPECT_THROW(mann_whitney_analysis(three, "Dose", y, "Score"), std::invalid_argument);
  EXPECT_THROW(mann_whitney_analysis(Column::from_ints({1, 1, 1}), "Dose", Column::from_doubles({1, 2, 3}), "Score"),
               std::invalid_argument);
  // A group whose only other value is missing: one value left.
  const Column g = Column::from_ints({0, 0, 0, 1, 1});
  const Column one_left = Column::from_doubles({1, 2, 3, 4, NAN});
  for (const TestResult& r : {static_cast<TestResult>(t_test_analysis_with_ci(g, "G", one_left, "Y")),
                              mann_whitney_analysis(g, "G", one_left, "Y")}) {
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.result_text, "At least one group has insufficient sample size.");
    EXPECT_TRUE(r.report_text.empty());
    EXPECT_FALSE(r.significant);
  }
  EXPECT_THROW(t_test_analysis_with_ci(g, "G", Column::from_texts({"a", "b", "c", "d", "e"}), "Y"),
               std::invalid_argument);
}

TEST(TwoGroup, ConstantGroups) {
  const Column g = Column::from_texts({"x", "x", "y", "y", "x"});
  // Equal constants: the t statistic is 0 / 0, so there is no p-value.
  const auto same = t_test_analysis_with_ci(g, "G", Column::from_doubles({2, 2, 2, 2, 2}), "Y");
  EXPECT_FALSE(same.success);
  EXPECT_EQ(same.result_text, "No p-value. Analysis could not be performed.");
  EXPECT_FALSE(same.group_statistics);
  // Different constants: t infinite, p 0, infinite effect size and power 1.
  const auto differ = t_test_analysis_with_ci(g, "G", Column::from_doubles({2, 2, 5, 5, 2}), "Y");
  ASSERT_TRUE(differ.success);
  EXPECT_NE(differ.result_text.find("T-statistic: -inf\nP-value: < 0.0000000001\n"), std::string::npos);
  EXPECT_NE(differ.result_text.find("Effect Size: inf (Cohen's D)\nPower: 1.00 (strong power)\n\n"), std::string::npos);
  // The Mann-Whitney test of two tied constants has p = 1 and bootstrap intervals at the constant.
  const auto mw = mann_whitney_analysis(g, "G", Column::from_doubles({2, 2, 5, 5, 2}), "Y");
  ASSERT_TRUE(mw.success);
  EXPECT_NE(mw.result_text.find("x: N = 3 Median = 2.00, IQR = 0.00, CI95% = [2.00, 2.00]"), std::string::npos);
}

TEST(TwoGroup, RowsPairByLabel) {
  // The outcome lost row 1; the grouping lost row 3. Labels pair 0-0, 2-2, 4-4, 5-5.
  Column grouping(ValueKind::Integer);
  for (int64_t label : {0, 1, 2, 4, 5}) grouping.append(Value{label % 2}, label);
  Column outcome(ValueKind::Float);
  for (int64_t label : {0, 2, 3, 4, 5}) outcome.append(Value{static_cast<double>(10 * label)}, label);
  const TwoGroups g = prepare_two_groups(grouping, "G", outcome, "Y");
  EXPECT_EQ(to_text(g.label1), "0");
  EXPECT_EQ(g.group1, (std::vector<double>{0, 20, 40}));
  EXPECT_EQ(g.group2, (std::vector<double>{50}));
}

}  // namespace
}  // namespace morvane
