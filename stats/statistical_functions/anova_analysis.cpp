#include "stats/statistical_functions/anova_analysis.h"

#include <cmath>
#include <string>
#include <vector>

#include "stats/statistical_functions/confidence.h"
#include "stats/statistical_functions/games_howell.h"
#include "stats/statistical_functions/k_groups.h"
#include "stats/statistical_functions/levene.h"
#include "stats/statistical_functions/moments.h"
#include "stats/statistical_functions/one_way_anova.h"
#include "stats/statistical_functions/p_adjust.h"
#include "stats/statistical_functions/p_value_text.h"
#include "stats/statistical_functions/pairwise_table.h"
#include "stats/statistical_functions/power_block.h"
#include "stats/statistical_functions/text_format.h"

namespace morvane {

namespace {

GroupStatistics group_statistics(const Groups& ordered) {
  GroupStatistics rows;
  for (size_t i = 0; i < ordered.size(); ++i) {
    const GroupMeanCi ci = compute_group_ci(ordered.values[i]);
    rows.push_back({ordered.labels[i], ci.n, ci.mean, ci.sd, ci.se, ci.ci_low, ci.ci_high});
  }
  return rows;
}

// Pooled-variance comparisons of every pair (a one-way F on the two groups), adjusted together.
DataTable pairwise_anova_table(const Groups& ordered, bool equal_variances) {
  std::vector<double> raw, means;
  for (const auto& [i, j] : group_pairs(ordered.size())) raw.push_back(one_way_anova({ordered.values[i], ordered.values[j]}).p);
  auto adjusted = adjust_p_values(raw, equal_variances ? PAdjustMethod::Bonferroni : PAdjustMethod::Sidak);
  for (double& p : adjusted) p = text::round_half_even(p, 4);
  for (const auto& g : ordered.values) means.push_back(mean_and_variance(g).mean);
  return pairwise_table(ordered, adjusted, means, "Mean Diff.");
}

// Games-Howell comparisons of every pair in the same columns: Welch's standard error of the
// difference and the simultaneous interval from the studentized range.
DataTable games_howell_anova_table(const Groups& ordered) {
  DataTable t;
  t.columns = {"Group1", "Group2", "P-Value", "Mean Diff.", "Std Err", "Lower CI", "Upper CI"};
  const auto round = [](double x, int places) { return Value(text::round_half_even(x, places)); };
  const auto comparisons = games_howell(ordered.values);
  for (size_t r = 0; r < comparisons.size(); ++r) {
    const GamesHowellComparison& c = comparisons[r];
    t.add_row(static_cast<int64_t>(r), {ordered.labels[c.first], ordered.labels[c.second], round(c.p, 4), Value(c.diff),
                                        round(c.std_err, 3), round(c.ci_low, 3), round(c.ci_high, 3)});
  }
  return t;
}

// The F the analysis reports: Welch's when the variances differ and it can be computed.
struct ReportedF {
  OneWayAnova test;
  bool welch = false;
  // Why Welch's F could not take over from the classic F although the variances differ
  // ("group c has a single value"); empty otherwise.
  std::string welch_missing;

  std::string statistic_line() const {
    if (!welch) return "F-statistic: " + text::fixed(test.f, 2);
    return "Welch's F-statistic: " + text::fixed(test.f, 2) + " (df = " + text::fixed(test.df_between, 0) + ", " +
           text::fixed(test.df_within, 2) + ")";
  }
  std::string statistic_phrase() const {
    if (!welch) return "an F-statistic of " + text::fixed(test.f, 2);
    return "a Welch's F-statistic of " + text::fixed(test.f, 2) + " (df = " + text::fixed(test.df_between, 0) +
           " and " + text::fixed(test.df_within, 2) + ")";
  }
};

// "group c has a single value; groups d, e have no spread (all their values are equal)": the
// groups that leave Welch's F undefined, as it weighs each group by n / variance and takes
// n - 1 degrees of freedom from each.
std::string welch_obstacles(const Groups& groups) {
  std::vector<std::string> single, flat;
  for (size_t i = 0; i < groups.size(); ++i) {
    const auto& g = groups.values[i];
    if (g.size() < 2) single.push_back(text::label(groups.labels[i]));
    else if (!(mean_and_variance(g).variance > 0)) flat.push_back(text::label(groups.labels[i]));
  }
  const auto groups_text = [](const std::vector<std::string>& names) {
    return (names.size() == 1 ? "group " : "groups ") + text::comma_separated(names);
  };
  std::vector<std::string> parts;
  if (!single.empty()) parts.push_back(groups_text(single) + (single.size() == 1 ? " has a single value" : " have a single value"));
  if (!flat.empty())
    parts.push_back(groups_text(flat) + (flat.size() == 1 ? " has no spread (all its values are equal)"
                                                          : " have no spread (all their values are equal)"));
  std::string out;
  for (const auto& part : parts) out += (out.empty() ? "" : "; ") + part;
  return out.empty() ? "it is undefined for these groups" : out;
}

ReportedF reported_f(const Groups& groups, const OneWayAnova& classic, bool equal_variances) {
  if (equal_variances) return {classic, false, {}};
  const OneWayAnova welch = welch_anova(groups.values);
  if (std::isnan(welch.p)) return {classic, false, welch_obstacles(groups)};
  return {welch, true, {}};
}

// How the variances decided which F is reported.
std::string variance_sentence(bool equal_variances, const ReportedF& reported) {
  const std::string head = std::string("Variances were determined to be ") + (equal_variances ? "equal" : "unequal") +
                           " based on Levene's test";
  if (reported.welch) return head + ", so Welch's F, which does not assume equal variances, is reported.";
  if (reported.welch_missing.empty()) return head + ".";
  return head + ", but Welch's F, which does not assume equal variances, cannot be computed (" +
         reported.welch_missing + "), so the classic F is reported and should be read with caution.";
}

std::string group_line(const GroupStatisticsRow& row) {
  return "  - " + text::label(row.group) + ": N = " + std::to_string(row.n) + ", Mean = " + text::fixed(row.mean, 2) +
         ", Std = " + text::fixed(row.sd, 2) + ", CI = (" + text::fixed(row.ci_low, 2) + ", " +
         text::fixed(row.ci_high, 2) + ")";
}

}  // namespace

KGroupResult anova_analysis(const Column& grouping, const std::string& grouping_name, const Column& outcome,
                            const std::string& outcome_name) {
  if (!outcome.is_numeric()) return failure<KGroupResult>(outcome_name + " must be a numeric variable.");
  const Groups groups = collect_groups(grouping, outcome);
  if (groups.size() < 2) return failure<KGroupResult>("Need at least 2 groups.");
  if (!groups.any_group_larger_than_one()) return failure<KGroupResult>("At least one group has insufficient sample size.");
  const OneWayAnova anova = one_way_anova(groups.values);
  if (std::isnan(anova.p)) return failure<KGroupResult>("No p-value. Analysis could not be performed.");

  // Without any spread around the group medians Levene's test is undefined; nothing then
  // speaks against equal variances.
  const double levene_p = levene_brown_forsythe(groups.values).p;
  const bool equal_variances = std::isnan(levene_p) || levene_p >= 0.05;
  // Unequal variances make the classic F unreliable: Welch's F and Games-Howell take over.
  const ReportedF reported = reported_f(groups, anova, equal_variances);

  KGroupResult result;
  result.success = true;
  result.decide(reported.test.p);
  // The tests above ran on the groups as collected; the tables list them in display order.
  const Groups ordered = display_groups(groups, grouping);
  result.group_statistics = group_statistics(ordered);
  if (*result.significant && reported.welch) {
    result.pairwise_table = games_howell_anova_table(ordered);
    result.pairwise_title = "Pairwise Comparisons (Games-Howell test for unequal variances):";
  } else if (*result.significant) {
    result.pairwise_table = pairwise_anova_table(ordered, equal_variances);
    result.pairwise_title = equal_variances ? "Pairwise Comparisons (Bonferroni correction for equal variances):"
                                            : "Pairwise Comparisons (Sidak's test for unequal variances):";
  }

  // Cohen's f = sqrt(SS between / SS within) from F; it does not grow with the sample size.
  const double k = static_cast<double>(groups.size()), n = static_cast<double>(groups.total_count());
  const double cohen_f = std::sqrt(anova.f * (k - 1) / (n - k));
  PowerBlockOptions options;
  options.effect_label = "Cohen's f";
  options.design = StudyDesign::k_groups(static_cast<int>(groups.size()));
  options.empty_line_without_advice = false;
  const PowerAnalysis power = power_block(power::PowerModel::anova_f(static_cast<int>(groups.size())), cohen_f, n,
                                          *result.significant, options);
  result.numbers.set_statistic(reported.welch ? "Welch's F" : "F", reported.test.f,
                               {reported.test.df_between, reported.test.df_within});
  result.numbers.set_effect("Cohen's f", cohen_f);
  result.numbers.n = static_cast<long long>(n);

  std::vector<std::string> lines{"ANOVA Test Results:", reported.statistic_line(), text::p_value_line(reported.test.p),
                                 std::string("Equal Variances Assumed: ") + (equal_variances ? "Yes" : "No")};
  if (reported.welch) lines.push_back("Welch's ANOVA is reported, as it does not assume equal variances.");
  if (!reported.welch_missing.empty())
    lines.push_back("Welch's ANOVA, which does not assume equal variances, cannot be computed: " +
                    reported.welch_missing +
                    ". The classic F above assumes equal variances, which Levene's test rejected: read it with "
                    "caution.");
  lines.insert(lines.end(), {text::interpretation_line(reported.test.p), ""});
  lines.insert(lines.end(), power.lines.begin(), power.lines.end());
  lines.insert(lines.end(), {"", "Group Statistics:"});
  for (const auto& row : *result.group_statistics) lines.push_back(group_line(row));
  result.result_text = text::text_from_lines(lines);

  result.report_text = text::join_lines({
      "An ANOVA test was conducted to compare the means of " + outcome_name + " across the categories of " +
          grouping_name + ".",
      "The test yielded " + reported.statistic_phrase() + ", with " + text::short_p_text(reported.test.p) + ".",
      variance_sentence(equal_variances, reported),
      power.closing_sentence(),
  });
  return result;
}

}  // namespace morvane
