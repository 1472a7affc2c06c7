/*
 * Compares a numeric outcome between the two groups of a binary column, by a t-test on means or by
 * a rank test on sorted values. Both analyses begin with the same preparation step, which fixes
 * which group is first; signs, ratios, labels and result rows all follow that order. Small groups
 * are turned away before the test runs, and an undefined p-value ends the analysis before effect
 * sizes are computed. What remains becomes a power block, a list of result lines, a prose report
 * and unrounded numbers for the caller.
 */
#include "stats/statistical_functions/two_group.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "stats/statistical_functions/category_codes.h"
#include "stats/statistical_functions/confidence.h"
#include "stats/statistical_functions/mann_whitney_u.h"
#include "stats/statistical_functions/p_value_text.h"
#include "stats/statistical_functions/power_block.h"
#include "stats/statistical_functions/rank_effect_sizes.h"
#include "stats/statistical_functions/text_format.h"
#include "stats/statistical_functions/welch_t_test.h"

namespace morvane {

namespace {

// Shared by both tests, so a caller sees the same text whichever one refused the data.
const char* const kInsufficient = "At least one group has insufficient sample size.";
const char* const kNoPValue = "No p-value. Analysis could not be performed.";

std::string fixed2(double x) { return text::fixed(x, 2); }

// The power analysis of both tests: independent two-sample t power with group 1's size and
// the groups' ratio, each group counted at `efficiency` times its size (1 for the t-test);
// a follow-up study is planned with two equal groups.
PowerAnalysis two_group_power(double d, const TwoGroups& groups, bool significant, PowerBlockOptions options,
                              double efficiency = 1) {
  // Callers have already returned when a group has fewer than 2 values, so the ratio n2 / n1 never
  // divides by zero. Groups of 10 and 20 give a ratio of 2.
  const double n1 = static_cast<double>(groups.group1.size());
  const double n2 = static_cast<double>(groups.group2.size());
  options.design = StudyDesign::two_groups(n1 + n2, efficiency);
  // Only the first size is multiplied by the efficiency: scaling both groups alike leaves their
  // ratio unchanged, so the second size follows from the model.
  return power_block(power::PowerModel::two_sample_t(n2 / n1), d, n1 * efficiency, significant, options);
}

PowerBlockOptions labelled(const std::string& label) {
  PowerBlockOptions options;
  options.effect_label = label;
  return options;
}

}  // namespace

// Works in three steps: number the grouping rows 0 or 1 by label, pair them with outcome rows,
// then swap the groups if a chosen category order asks for it. The grouping is checked before the
// outcome, so its error is the one thrown when both columns are unsuitable.
TwoGroups prepare_two_groups(const Column& grouping, const std::string& grouping_name, const Column& outcome,
                             const std::string& outcome_name) {
  const auto not_binary = [&] {
    return std::invalid_argument(grouping_name + " must be a binary variable with exactly 2 unique values.");
  };
  // Which group each grouping row belongs to: -1 missing, 0 or 1. Cells of one column share
  // their kind, so texts compare by their bytes and every other kind by its number.
  const bool texts = grouping.kind() == ValueKind::Text;
  // Takes two row indices, not values, and is called only for rows already known to be present.
  const auto same = [&](size_t a, size_t b) {
    return texts ? grouping.text(a) == grouping.text(b) : grouping.number(a) == grouping.number(b);
  };
  std::vector<int8_t> group_of_row(grouping.size(), -1);
  std::vector<size_t> first_rows;  // the row where each label first appears
  // For the labels b, missing, a, b this leaves first_rows = {0, 2} and group_of_row = {0, -1, 1,
  // 0}. At most two labels are held, so the inner search stays short however long the column is.
  for (size_t i = 0; i < grouping.size(); ++i) {
    if (grouping.is_missing(i)) continue;
    size_t g = 0;
    while (g < first_rows.size() && !same(first_rows[g], i)) ++g;
    // No known label matched, so g is already the index the new label gets once its row is
    // appended.
    if (g == first_rows.size()) {
      // A third distinct label stops the scan at once. Columns with no label or just one get
      // through the loop and are caught by the size check below.
      if (first_rows.size() == 2) throw not_binary();
      first_rows.push_back(i);
    }
    group_of_row[i] = static_cast<int8_t>(g);
  }
  std::vector<Value> labels;
  for (size_t row : first_rows) labels.push_back(grouping.at(row));
  if (labels.size() != 2) throw not_binary();
  if (!outcome.is_numeric()) throw std::invalid_argument(outcome_name + " must be a numeric variable.");

  TwoGroups out{labels[0], labels[1], {}, {}};
  out.group1.reserve(grouping.size());
  out.group2.reserve(grouping.size());
  // Here i is a row of the grouping and j a row of the outcome. The two differ when rows pair by
  // label, so they must not be exchanged.
  const auto take = [&](size_t i, size_t j) {
    if (group_of_row[i] < 0 || outcome.is_missing(j)) return;
    (group_of_row[i] == 0 ? out.group1 : out.group2).push_back(outcome.number(j));
  };
  // With default labels on both columns the shorter one sets the number of pairs, and surplus rows
  // of the longer one are ignored.
  if (grouping.has_default_labels() && outcome.has_default_labels()) {
    // Rows pair by position: no table of pairs needed.
    for (size_t i = 0; i < std::min(grouping.size(), outcome.size()); ++i) take(i, i);
  } else {
    for (const auto& [i, j] : align_by_label(grouping, outcome)) take(i, j);
  }
  // A chosen order of the grouping's categories decides which group comes first.
  if (chosen_first(labels, grouping.category_order()).front() == 1) {
    // Labels and values must be swapped together, or label1 would name the values of the other
    // group. The swap comes after the rows are sorted into groups because group_of_row still
    // counts by first appearance.
    std::swap(out.label1, out.label2);
    std::swap(out.group1, out.group2);
  }
  return out;
}

// The test statistic uses the groups' separate variances, while the effect size passed to the
// power analysis uses the pooled SD; the two therefore cannot be derived from one another by
// sample size alone.
TwoGroupResult t_test_analysis_with_ci(const Column& grouping, const std::string& grouping_name,
                                       const Column& outcome, const std::string& outcome_name) {
  const TwoGroups groups = prepare_two_groups(grouping, grouping_name, outcome, outcome_name);
  // This must precede the test, which throws for samples below 2 values. It also keeps the pooled
  // SD's divisor n1 + n2 - 2 at 2 or more.
  if (groups.group1.size() < 2 || groups.group2.size() < 2) return failure<TwoGroupResult>(kInsufficient);
  const WelchT test = welch_t_test(groups.group1, groups.group2);
  // Two groups holding the same constant end here, before their zero pooled SD would be used as a
  // divisor.
  if (std::isnan(test.p_value)) return failure<TwoGroupResult>(kNoPValue);

  const MeanCi ci1 = compute_ci(groups.group1), ci2 = compute_ci(groups.group2);
  const double n1 = static_cast<double>(groups.group1.size()), n2 = static_cast<double>(groups.group2.size());
  // Cohen's d: the mean difference in units of the pooled SD.
  const double pooled_sd =
      std::sqrt(((n1 - 1) * ci1.sd * ci1.sd + (n2 - 1) * ci2.sd * ci2.sd) / (n1 + n2 - 2));
  // With 3 values in each group, SDs of 1 and 7 and means 2 apart, the pooled variance is (2 * 1 +
  // 2 * 49) / 4 = 25, so d = 2 / 5 = 0.4. The absolute value drops the direction, which only the
  // sign of t still shows.
  const double d = std::abs(ci1.mean - ci2.mean) / pooled_sd;
  const PowerAnalysis power = two_group_power(d, groups, is_significant(test.p_value), labelled("Cohen's D"));

  const std::string label1 = text::label(groups.label1), label2 = text::label(groups.label2);
  const auto ci_line = [](const std::string& label, size_t n, const MeanCi& ci) {
    return label + ": N = " + std::to_string(n) + " Mean = " + fixed2(ci.mean) + ", STD = " + fixed2(ci.sd) +
           ", CI = [" + fixed2(ci.ci_low) + ", " + fixed2(ci.ci_high) + "]";
  };
  // The last empty string separates the intervals from the power lines appended next.
  std::vector<std::string> lines{
      "T-Test Results:",
      "T-statistic: " + fixed2(test.t),
      text::p_value_line(test.p_value),
      text::interpretation_line(test.p_value),
      "",
      "Confidence Intervals (" + text::fixed(kConfidenceLevel * 100, 0) + "%):",
      ci_line(label1, groups.group1.size(), ci1),
      ci_line(label2, groups.group2.size(), ci2),
      "",
  };
  lines.insert(lines.end(), power.lines.begin(), power.lines.end());

  const std::vector<std::string> report{
      "A T-test was conducted to compare the means of " + outcome_name + " between the two groups of " +
          grouping_name + ".",
      "The test yielded a T-statistic of " + fixed2(test.t) + ", with " + text::short_p_text(test.p_value) + ".",
      "The result was " + text::significance_phrase(test.p_value) + ".",
      "The " + text::fixed(kConfidenceLevel * 100, 0) + "% confidence intervals for the means were [" +
          fixed2(ci1.ci_low) + ", " + fixed2(ci1.ci_high) + "] for " + label1 + " (STD = " + fixed2(ci1.sd) +
          ") and [" + fixed2(ci2.ci_low) + ", " + fixed2(ci2.ci_high) + "] for " + label2 + " (STD = " +
          fixed2(ci2.sd) + ").",
      power.closing_sentence(),
  };

  auto result = succeeded<TwoGroupResult>(lines, report, test.p_value);
  // The numbers keep full precision; rounding to 2 decimals happens only in the texts.
  result.numbers.set_statistic("t", test.t, {test.df});
  result.numbers.set_effect("Cohen's d", d);
  result.numbers.n = static_cast<long long>(groups.group1.size() + groups.group2.size());
  const auto row = [](const Value& label, size_t n, const MeanCi& ci) {
    return GroupStatisticsRow{label, static_cast<int64_t>(n), ci.mean, ci.sd, ci.se, ci.ci_low, ci.ci_high};
  };
  result.group_statistics =
      GroupStatistics{row(groups.label1, groups.group1.size(), ci1), row(groups.label2, groups.group2.size(), ci2)};
  return result;
}

// Follows the same course as the t-test, with ranks and medians in place of means. The groups are
// held by a non-const value because they are sorted in place.
TestResult mann_whitney_analysis(const Column& grouping, const std::string& grouping_name, const Column& outcome,
                                 const std::string& outcome_name) {
  TwoGroups groups = prepare_two_groups(grouping, grouping_name, outcome, outcome_name);
  if (groups.group1.size() < 2 || groups.group2.size() < 2) return failure(kInsufficient);
  // Each sample, sorted once in place, serves its ranks and its median interval.
  std::vector<double>& sorted1 = groups.group1;
  std::vector<double>& sorted2 = groups.group2;
  // Both sorts must come before the U test and the median intervals, whose functions take sorted
  // input. Each group can be sorted separately because the samples are independent and no pairing
  // between them is lost.
  std::sort(sorted1.begin(), sorted1.end());
  std::sort(sorted2.begin(), sorted2.end());
  const MannWhitneyU test = mann_whitney_u_sorted(sorted1, sorted2);
  if (std::isnan(test.p_value)) return failure(kNoPValue);

  const MedianCi m1 = compute_median_iqr_ci_sorted(sorted1), m2 = compute_median_iqr_ci_sorted(sorted2);
  const std::string label1 = text::label(groups.label1), label2 = text::label(groups.label2);
  const double n1 = static_cast<double>(sorted1.size()), n2 = static_cast<double>(sorted2.size());
  // U here is that of group 1, so n1 has to be passed first.
  const double r = rank_biserial(test.u1, n1, n2);
  // The power model is built for a t-test and needs d, so r is converted for the calculation while
  // the label and the shown effect stay with r.
  const double d = d_from_rank_biserial(r);
  PowerBlockOptions options = labelled("rank-biserial correlation, " + correlation_size_word(r));
  options.shown_effect = r;
  options.method = "two-sample t-test at d = " + text::effect_size(d) + ", asymptotic relative efficiency 3/π";
  // The groups are sorted by now, but only their sizes are read here. The efficiency shrinks the
  // counted sample because the power of the rank test is approximated by that of a t-test.
  const PowerAnalysis power = two_group_power(d, groups, is_significant(test.p_value), options, kRankTestEfficiency);
  // U depends on the group it is counted for: with sizes 4 and 5, a U of 6 for one group means 4 *
  // 5 - 6 = 14 for the other. The texts therefore name the group.
  const std::string whose_u = "U of group " + label1;
  const auto stats_line = [](const std::string& label, size_t n, const MedianCi& m) {
    return label + ": N = " + std::to_string(n) + " Median = " + fixed2(m.median) + ", IQR = " + fixed2(m.iqr) +
           ", CI95% = [" + fixed2(m.ci_low) + ", " + fixed2(m.ci_high) + "]";
  };
  std::vector<std::string> lines{
      "Mann-Whitney U Test Results:",
      "U-statistic: " + fixed2(test.u1) + " (" + whose_u + ")",
      text::p_value_line(test.p_value),
      text::interpretation_line(test.p_value),
      "",
      "Group Statistics:",
      stats_line(label1, groups.group1.size(), m1),
      stats_line(label2, groups.group2.size(), m2),
      "",
  };
  lines.insert(lines.end(), power.lines.begin(), power.lines.end());

  const auto describe = [](const std::string& label, const MedianCi& m) {
    return "Group " + label + " had a median of " + fixed2(m.median) + " (IQR = " + fixed2(m.iqr) + ", CI95% = [" +
           fixed2(m.ci_low) + ", " + fixed2(m.ci_high) + "])";
  };
  const std::vector<std::string> report{
      "A Mann-Whitney U Test was conducted to compare the distributions of " + outcome_name +
          " between the two groups of " + grouping_name + ".",
      "The test yielded a U-statistic of " + fixed2(test.u1) + " (the " + whose_u + "), with " +
          text::short_p_text(test.p_value) + ".",
      "The result was " + text::significance_phrase(test.p_value) + ".",
      describe(label1, m1) + ", while " + describe(label2, m2) + ".",
      "The rank-biserial correlation was " + text::effect_size(r) + " (" + correlation_size_word(r) + ").",
      power.closing_sentence(),
  };

  auto result = succeeded<TestResult>(lines, report, test.p_value);
  // U is stored without degrees of freedom, unlike t above.
  result.numbers.set_statistic("U", test.u1);
  result.numbers.set_effect("rank-biserial correlation", r);
  result.numbers.n = static_cast<long long>(sorted1.size() + sorted2.size());
  return result;
}

}  // namespace morvane
