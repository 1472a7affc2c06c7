/*
 * Runs the whole analysis from two columns to printable text: it pairs and groups the values,
 * sorts each group once, ranks them together and tests. Input that cannot be tested returns early
 * as a failure with a message. After that the p-value decides whether the pairwise table is built,
 * and H and the number of observations feed the effect size and the power block. Groups, sorted
 * values and ranking share one group order, the display order, which the later steps depend on.
 */
#include "stats/statistical_functions/kruskal_wallis_analysis.h"

#include <algorithm>
#include <cmath>

#include "stats/statistical_functions/confidence.h"
#include "stats/statistical_functions/dunn.h"
#include "stats/statistical_functions/k_groups.h"
#include "stats/statistical_functions/kruskal_wallis.h"
#include "stats/statistical_functions/order_statistics.h"
#include "stats/statistical_functions/p_adjust.h"
#include "stats/statistical_functions/p_value_text.h"
#include "stats/statistical_functions/pairwise_table.h"
#include "stats/statistical_functions/power_block.h"
#include "stats/statistical_functions/rank_effect_sizes.h"
#include "stats/statistical_functions/ranks.h"
#include "stats/statistical_functions/text_format.h"

namespace morvane {

namespace {

// `values` are the groups' values, each ascending, and `ranking` their ranks.
DataTable dunn_pairwise_table(const Groups& groups, const std::vector<std::vector<double>>& values,
                              const Ranking& ranking) {
  // The matrix is indexed by group position, so the pairs of group_pairs can pick their entries
  // directly.
  const auto matrix = dunn_p_values(values, ranking);
  std::vector<double> raw, medians;
  for (const auto& [i, j] : group_pairs(groups.size())) raw.push_back(matrix[i][j]);
  for (const auto& g : values) medians.push_back(median_of_sorted(g));
  // The correction is applied to the whole list of raw p-values at once, because Bonferroni
  // multiplies by the number of comparisons: with 3 groups there are 3 pairs, and a raw 0.01
  // becomes 0.03.
  return pairwise_table(groups, adjust_p_values(raw, PAdjustMethod::Bonferroni), medians, "Median Diff");
}

std::string group_line(const Value& label, const GroupMedianCi& m) {
  return "  - " + text::label(label) + ": N = " + std::to_string(m.n) + ", Median = " + text::fixed(m.median, 2) +
         ", IQR = " + text::fixed(m.iqr, 2) + ", CI = (" + text::fixed(m.ci_low, 2) + ", " + text::fixed(m.ci_high, 2) +
         ")";
}

}  // namespace

KGroupResult kruskal_wallis_analysis_with_pairwise(const Column& grouping, const std::string& grouping_name,
                                                   const Column& outcome, const std::string& outcome_name) {
  if (!outcome.is_numeric()) return failure<KGroupResult>(outcome_name + " must be a numeric variable.");
  // The display order is fixed before anything is computed, so the pairwise table and the group
  // lines come out in the same sequence.
  const Groups groups = display_groups(collect_groups(grouping, outcome), grouping);
  if (groups.size() < 2) return failure<KGroupResult>("Need at least 2 groups.");
  if (!groups.any_group_larger_than_one()) return failure<KGroupResult>("At least one group has insufficient sample size.");
  // Each group sorted once: merged, they give the one ranking that serves the test and
  // Dunn's comparisons (rank sums of half-integers are exact in any order), and each gives
  // its medians and interval.
  // (Copies: the pairwise standard errors sum the values in their own order.)
  std::vector<std::vector<double>> sorted = groups.values;
  for (auto& g : sorted) std::sort(g.begin(), g.end());
  // The spans view the vectors in sorted, so the sort above has to be finished first. The groups
  // go in with the same sequence that the test and Dunn's comparisons receive, as the ranking is
  // laid out group after group.
  const Ranking ranking = average_ranks_of_sorted(std::vector<std::span<const double>>(sorted.begin(), sorted.end()));
  const KruskalWallisTest test = kruskal_wallis(sorted, ranking);
  // The p-value is NaN when all values are tied or a group is empty, for example a category whose
  // rows all lack an outcome. Returning here also keeps the medians and intervals below from
  // meeting an empty group.
  if (std::isnan(test.p)) return failure<KGroupResult>("No p-value. Analysis could not be performed.");

  KGroupResult result;
  result.success = true;
  result.decide(test.p);
  // The flag is an optional that decide fills from the p-value, so decide must run before it is
  // read here and in the power block.
  if (*result.significant) {
    result.pairwise_table = dunn_pairwise_table(groups, sorted, ranking);
    result.pairwise_title = "Pairwise Comparisons (Dunn's test with Bonferroni correction):";
  }

  // N counts the observations the test used.
  const double n = static_cast<double>(groups.total_count());
  // Rank epsilon squared; the power is the one-way ANOVA's at the f of the same share of
  // variance, the observations counted at the rank test's efficiency.
  const int k = static_cast<int>(groups.size());
  // Uses the H of the test and the full count of observations; the efficiency factor enters only
  // the power calculation below.
  const double epsilon2 = rank_epsilon_squared(test.h, n);
  const double f = f_from_epsilon_squared(epsilon2);
  PowerBlockOptions options;
  options.effect_label = "rank epsilon squared, " + epsilon_squared_size_word(epsilon2);
  options.shown_effect = epsilon2;
  options.negligible_below = 0.01;
  options.method = "one-way ANOVA at f = " + text::effect_size(f) + ", asymptotic relative efficiency 3/π";
  // The design and the sample size passed to power_block have to use the same efficiency. At the
  // 3/π named in the method text, 60 observations count as about 57.3.
  options.design = StudyDesign::k_groups(k, kRankTestEfficiency);
  const PowerAnalysis power =
      power_block(power::PowerModel::anova_f(k), f, n * kRankTestEfficiency, *result.significant, options);
  // H is referred to chi-squared with one degree of freedom fewer than there are groups, so 4
  // groups report 3.
  result.numbers.set_statistic("H", test.h, {static_cast<double>(groups.size() - 1)});
  result.numbers.set_effect("rank epsilon squared", epsilon2);
  result.numbers.n = static_cast<long long>(n);

  std::vector<std::string> lines{"Kruskal-Wallis H Test Results:", "H-statistic: " + text::fixed(test.h, 2),
                                 text::p_value_line(test.p), text::interpretation_line(test.p), ""};
  lines.insert(lines.end(), power.lines.begin(), power.lines.end());
  lines.insert(lines.end(), {"", "Group Statistics:"});
  // Labels and sorted values are read at the same index, which holds because sorting rearranged
  // values only within their groups.
  for (size_t i = 0; i < groups.size(); ++i)
    lines.push_back(group_line(groups.labels[i], compute_group_median_ci_sorted(sorted[i])));
  result.result_text = text::text_from_lines(lines);

  result.report_text = text::join_lines({
      "A Kruskal-Wallis H Test was conducted to compare the distributions of " + outcome_name +
          " across the categories of " + grouping_name + ".",
      "The test yielded an H-statistic of " + text::fixed(test.h, 2) + ", with " + text::short_p_text(test.p) + ".",
      "The rank epsilon squared was " + text::effect_size(epsilon2) + " (" + epsilon_squared_size_word(epsilon2) + ").",
      power.closing_sentence(),
  });
  return result;
}

}  // namespace morvane
