/*
 * Runs the paired t-test and the Wilcoxon signed-rank test and words their outcome as a result
 * text, a report and a set of numbers. Long and wide input both end up as a NamedSamples, two
 * series in which index i is the same subject, so the test functions need not know the input form.
 * Each test function first turns away samples it cannot test, then builds a ReportedP and takes
 * significance, wording and sample-size advice from its possibly adjusted p. The effect size goes
 * through power_block, whose lines close the result text and whose sentence closes the report.
 */
#include "stats/statistical_functions/paired_tests.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "stats/statistical_functions/condition_samples.h"
#include "stats/statistical_functions/confidence.h"
#include "stats/statistical_functions/p_value_text.h"
#include "stats/statistical_functions/paired_t.h"
#include "stats/statistical_functions/power_block.h"
#include "stats/statistical_functions/rank_effect_sizes.h"
#include "stats/statistical_functions/text_format.h"
#include "stats/statistical_functions/wilcoxon.h"

namespace morvane {

namespace {

const char* const kInsufficient = "At least one group has insufficient sample size.";
const char* const kNoPValue = "No p-value. Analysis could not be performed.";

std::string fixed2(double x) { return text::fixed(x, 2); }

// The p-value a paired test reports, with the Bonferroni note when a count m is given.
struct ReportedP {
  double p = 0;        // adjusted when m is given
  std::string line;    // "P-value: ..." of the result text
  std::string short_text;  // "p = 0.012" of the report, noted when adjusted

  explicit ReportedP(double raw, std::optional<int> multiple_test) {
    // The sign is checked before the multiplication, since a negative count would give a negative
    // p. An absent count and a count of 0 both mean no adjustment.
    if (multiple_test && *multiple_test < 0)
      throw std::invalid_argument("The number of comparisons for the Bonferroni correction must not be negative.");
    const bool adjusted = multiple_test && *multiple_test != 0;
    // The raw p must not be NaN here: std::min(1.0, NaN) yields 1.0, which would pass for a real
    // p, so both callers test for NaN beforehand. With m = 3, a raw 0.02 becomes 0.06, and a raw
    // 0.4 is capped from 1.2 to 1.
    p = adjusted ? std::min(1.0, *multiple_test * raw) : raw;
    line = text::p_value_line(p);
    short_text = text::short_p_text(p);
    if (adjusted) {
      line += "(Bonferroni Corrected) - Uncorrected:" + text::shortest(raw);
      short_text += "(Bonferroni Corrected)";
    }
  }
};

// Two paired series with the names the texts give them. The order of the names must follow the
// order of the series, because the reported mean difference is labelled first - second.
struct NamedSamples {
  PairedSamples samples;
  std::string first_name, second_name;
};

NamedSamples named_samples(const Column& condition, const std::string& condition_name, const Column& value,
                           const std::string& value_name) {
  PairedSamples samples = pair_first_two_conditions(condition, condition_name, value, value_name);
  // Both names are built before the return statement moves samples away. A value column "score"
  // under condition "A" is called "score-A".
  std::string first = value_name + "-" + to_text(samples.first_condition);
  std::string second = value_name + "-" + to_text(samples.second_condition);
  return {std::move(samples), std::move(first), std::move(second)};
}

// The wide form: two condition columns named by their column names, or the reason they
// cannot be paired.
std::variant<NamedSamples, std::string> named_columns(const std::vector<Column>& conditions,
                                                      const std::vector<std::string>& names) {
  // This check comes first because the code below reads elements 0 and 1 of the conditions, values
  // and names.
  if (conditions.size() != 2)
    return fmt::format("A paired test compares exactly 2 conditions; {} were given ({}).", conditions.size(),
                       fmt::join(names, ", "));
  SubjectsByCondition subjects = subjects_of_columns(conditions, names);
  // The reason lands in the string alternative of the variant, which on_columns turns into a
  // failed result.
  if (auto too_few = too_few_complete_rows(subjects, names)) return *too_few;
  PairedSamples samples{subjects.conditions[0], subjects.conditions[1], std::move(subjects.values[0]),
                        std::move(subjects.values[1])};
  return NamedSamples{std::move(samples), names[0], names[1]};
}

// Runs `test` on the wide form's samples, or fails with the reason there are none.
template <class Result, class Test>
Result on_columns(const std::vector<Column>& conditions, const std::vector<std::string>& names, Test test) {
  // Result cannot be deduced from the arguments, so the callers name it. The test runs only when
  // the variant holds samples, and is called before this function returns, so it may capture by
  // reference.
  auto samples = named_columns(conditions, names);
  if (auto* reason = std::get_if<std::string>(&samples)) return failure<Result>(*reason);
  return test(std::get<NamedSamples>(samples));
}

// Needs at least 2 values: a single value gives 0 / 0, and for an empty vector size() - 1 wraps
// round. The n < 2 check in paired_t keeps both cases out.
double sample_variance(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  const double mean = sum / static_cast<double>(v.size());
  double ss = 0;
  for (double x : v) ss += (x - mean) * (x - mean);
  return ss / static_cast<double>(v.size() - 1);
}

// SD (n - 1) of the differences second - first.
double difference_sd(const PairedSamples& s) {
  // The direction is the reverse of mean_difference, which does not matter here: flipping the sign
  // of every difference leaves their SD unchanged.
  std::vector<double> d(s.first.size());
  for (size_t i = 0; i < d.size(); ++i) d[i] = s.second[i] - s.first[i];
  return std::sqrt(sample_variance(d));
}

// The mean of the differences first - second with its t interval.
struct MeanDifference {
  double mean, low, high;
};

// The order of subtraction is the one printed in the result's label. Reversing it would flip the
// sign of the mean and swap and negate the interval bounds against that label.
MeanDifference mean_difference(const PairedSamples& s) {
  std::vector<double> d(s.first.size());
  for (size_t i = 0; i < d.size(); ++i) d[i] = s.first[i] - s.second[i];
  const MeanCi ci = compute_ci(d);
  return {ci.mean, ci.ci_low, ci.ci_high};
}

TwoGroupResult paired_t(const NamedSamples& named, std::optional<int> multiple_test) {
  const auto& [samples, first_name, second_name] = named;
  const size_t n = samples.first.size();
  // The size check has to precede the test and the SD of the differences, which divides by n - 1.
  if (n < 2) return failure<TwoGroupResult>(kInsufficient);
  const PairedT test = paired_t_test(samples.first, samples.second);
  // An undefined p has to stop here, before ReportedP could cap it to 1.
  if (std::isnan(test.p_value)) return failure<TwoGroupResult>(kNoPValue);
  const ReportedP p(test.p_value, multiple_test);

  const MeanCi ci1 = compute_ci(samples.first), ci2 = compute_ci(samples.second);
  // With equally long series, the difference of the two means is the mean of the pairwise
  // differences. For first {1, 2, 3} and second {2, 4, 6} the differences 1, 2, 3 have mean 2 and
  // SD 1, so d = 2. The absolute value drops the direction, which the mean difference still shows
  // as -2.
  const double d = std::abs(ci2.mean - ci1.mean) / difference_sd(samples);
  PowerBlockOptions options;
  options.effect_label = "Cohen's d";
  options.design = StudyDesign::pairs();
  // The size handed to the model is the number of pairs, not of single measurements. The
  // significance passed along is that of the adjusted p, so the advice agrees with the
  // interpretation line.
  const PowerAnalysis power =
      power_block(power::PowerModel::one_sample_t(), d, static_cast<double>(n), is_significant(p.p), options);

  const auto ci_line = [n](const std::string& name, const MeanCi& ci) {
    return name + ": N = " + std::to_string(n) + " Mean = " + fixed2(ci.mean) + ", STD = " + fixed2(ci.sd) +
           ", CI = [" + fixed2(ci.ci_low) + ", " + fixed2(ci.ci_high) + "]";
  };
  // What the test is about: how far apart the conditions are on average, and how surely.
  const MeanDifference difference = mean_difference(samples);
  const std::string difference_name = "Mean Difference (" + first_name + " - " + second_name + ")";
  const std::string difference_interval = "[" + fixed2(difference.low) + ", " + fixed2(difference.high) + "]";
  std::vector<std::string> lines{
      "Paired T-Test Results:",
      "T-statistic: " + fixed2(test.t),
      p.line,
      text::interpretation_line(p.p),
      "",
      "Confidence Intervals (" + text::fixed(kConfidenceLevel * 100, 0) + "%):",
      ci_line(first_name, ci1),
      ci_line(second_name, ci2),
      difference_name + ": " + fixed2(difference.mean) + ", CI = " + difference_interval,
      "",
  };
  // The empty string that ends the list above separates the power block from the intervals.
  lines.insert(lines.end(), power.lines.begin(), power.lines.end());

  const auto interval = [](const MeanCi& ci) { return "[" + fixed2(ci.ci_low) + ", " + fixed2(ci.ci_high) + "]"; };
  const std::vector<std::string> report{
      "A Paired T-Test was conducted to compare " + first_name + " and " + second_name + ".",
      "The test yielded a T-statistic of " + fixed2(test.t) + ", with " + p.short_text + ".",
      "The result was " + text::significance_phrase(p.p) + ".",
      "The " + text::fixed(kConfidenceLevel * 100, 0) + "% confidence intervals for the means were " +
          interval(ci1) + " for " + first_name + " (STD = " + fixed2(ci1.sd) + ") and " + interval(ci2) + " for " +
          second_name + " (STD = " + fixed2(ci2.sd) + ").",
      "The mean difference (" + first_name + " - " + second_name + ") was " + fixed2(difference.mean) +
          ", with a " + text::fixed(kConfidenceLevel * 100, 0) + "% confidence interval of " + difference_interval + ".",
      power.closing_sentence(),
  };

  auto result = succeeded<TwoGroupResult>(lines, report, p.p);
  // The numbers are stored unrounded, while the texts show two decimals. d is a magnitude without
  // a sign.
  result.numbers.set_statistic("t", test.t, {test.df});
  result.numbers.set_effect("Cohen's d", d);
  result.numbers.n = static_cast<long long>(n);
  // Both rows carry the same n, because each pair contributes one value to each sample.
  const auto row = [n](const std::string& name, const MeanCi& ci) {
    return GroupStatisticsRow{Value{name}, static_cast<int64_t>(n), ci.mean, ci.sd, ci.se, ci.ci_low, ci.ci_high};
  };
  result.group_statistics = GroupStatistics{row(first_name, ci1), row(second_name, ci2)};
  return result;
}

// Follows the same steps as paired_t, but describes the samples by medians and derives its effect
// from the rank sums. Power is computed on a second, converted effect, so two effect sizes travel
// through this function: r for display and dz for calculation.
TestResult wilcoxon(const NamedSamples& named, std::optional<int> multiple_test) {
  const auto& [samples, first_name, second_name] = named;
  const SignedRank test = wilcoxon_signed_rank(samples.first, samples.second);
  // Pairs without a difference do not count here: 10 pairs of which 9 are tied fail, although
  // there are 10 subjects.
  if (test.nonzero < 2) return failure(kInsufficient);
  if (std::isnan(test.p_value)) return failure(kNoPValue);
  const ReportedP p(test.p_value, multiple_test);

  // Counts all pairs, tied ones included. This is the N of the texts and the basis of the power
  // size, unlike the count of non-zero differences tested above.
  const size_t n = samples.first.size();
  const MedianCi m1 = compute_median_iqr_ci(samples.first), m2 = compute_median_iqr_ci(samples.second);
  // The matched-pairs rank-biserial correlation; the power is the paired t-test's at the
  // same effect, the pairs counted at the rank test's efficiency.
  const double r = matched_pairs_rank_biserial(test.rank_sum_positive, test.rank_sum_negative);
  // The t model expects a standardized mean difference, so the rank correlation r has to be
  // converted before it can serve as the model's effect.
  const double dz = dz_from_matched_rank_biserial(r);
  PowerBlockOptions options;
  options.effect_label = "matched-pairs rank-biserial correlation, " + correlation_size_word(r);
  // Without this the block would print dz under the label of r. Only the displayed effect and the
  // one the advice judges change; power and required size still come from dz.
  options.shown_effect = r;
  options.method = "paired t-test at d = " + text::effect_size(dz) + ", asymptotic relative efficiency 3/π";
  // The design gets the same efficiency as the size below, because it turns the model's required
  // size back into a study. Changing one factor without the other would make the current and the
  // recommended number of pairs incomparable.
  options.design = StudyDesign::pairs(kRankTestEfficiency);
  // Scaling by the efficiency makes the rank test count as a t-test on fewer pairs. At the 3/π
  // named in the method text, about 0.955, 40 pairs count as about 38.2, which is why the size is
  // a double.
  const PowerAnalysis power = power_block(power::PowerModel::one_sample_t(), dz,
                                          static_cast<double>(n) * kRankTestEfficiency, is_significant(p.p), options);

  const auto stats_line = [n](const std::string& name, const MedianCi& m) {
    return name + ": N = " + std::to_string(n) + " Median = " + fixed2(m.median) + ", IQR = " + fixed2(m.iqr) +
           ", CI95% = [" + fixed2(m.ci_low) + ", " + fixed2(m.ci_high) + "]";
  };
  std::vector<std::string> lines{
      "Wilcoxon Signed-Rank Test Results:",
      "W-statistic: " + fixed2(test.w),
      p.line,
      text::interpretation_line(p.p),
      "",
      "Group Statistics:",
      stats_line(first_name, m1),
      stats_line(second_name, m2),
      "",
  };
  lines.insert(lines.end(), power.lines.begin(), power.lines.end());

  const auto describe = [](const std::string& name, const MedianCi& m) {
    return name + " had a median of " + fixed2(m.median) + " (IQR = " + fixed2(m.iqr) + ", CI95% = [" +
           fixed2(m.ci_low) + ", " + fixed2(m.ci_high) + "])";
  };
  const std::vector<std::string> report{
      "A Wilcoxon Signed-Rank Test was conducted to compare " + first_name + " and " + second_name + ".",
      "The test yielded a W-statistic of " + fixed2(test.w) + ", with " + p.short_text + ".",
      "The result was " + text::significance_phrase(p.p) + ".",
      describe(first_name, m1) + ", while " + describe(second_name, m2) + ".",
      "The matched-pairs rank-biserial correlation was " + text::effect_size(r) + " (" + correlation_size_word(r) + ").",
      power.closing_sentence(),
  };

  auto result = succeeded<TestResult>(lines, report, p.p);
  // Unlike t, W is stored without degrees of freedom.
  result.numbers.set_statistic("W", test.w);
  result.numbers.set_effect("matched-pairs rank-biserial correlation", r);
  result.numbers.n = static_cast<long long>(n);
  return result;
}

}  // namespace

TwoGroupResult paired_t_test_analysis_with_ci(const Column& condition, const std::string& condition_name,
                                              const Column& value, const std::string& value_name,
                                              std::optional<int> multiple_test) {
  // The long form has no failure text of its own for unusable columns: an exception from the
  // pairing passes through to the caller.
  return paired_t(named_samples(condition, condition_name, value, value_name), multiple_test);
}

TwoGroupResult paired_t_test_analysis_with_ci(const std::vector<Column>& conditions,
                                              const std::vector<std::string>& names,
                                              std::optional<int> multiple_test) {
  // The lambda binds the Bonferroni count, so on_columns can call the test with the samples alone.
  return on_columns<TwoGroupResult>(conditions, names,
                                    [&](const NamedSamples& samples) { return paired_t(samples, multiple_test); });
}

TestResult wilcoxon_analysis(const Column& condition, const std::string& condition_name, const Column& value,
                             const std::string& value_name, std::optional<int> multiple_test) {
  // Shares its pairing and naming with the long form of the t-test, so both tests describe the
  // same data under the same names.
  return wilcoxon(named_samples(condition, condition_name, value, value_name), multiple_test);
}

TestResult wilcoxon_analysis(const std::vector<Column>& conditions, const std::vector<std::string>& names,
                             std::optional<int> multiple_test) {
  // An input that cannot be paired returns here as a failed result and wilcoxon is not called.
  return on_columns<TestResult>(conditions, names,
                                [&](const NamedSamples& samples) { return wilcoxon(samples, multiple_test); });
}

}  // namespace morvane
