/*
 * Runs a repeated-measures ANOVA on matched subjects and writes its texts and tables. Both public
 * overloads reduce their input to one SubjectsByCondition and pass it to `analyse`, which computes
 * F, settles the sphericity correction and then derives the verdict, power, texts and pairwise
 * table. The p held by SphericityDecision is the one behind the verdict, the texts and the power
 * advice, while Cohen's f comes from the uncorrected degrees of freedom. `labels` and `values`
 * keep the input's condition index throughout; only the tables and pairs follow the display order.
 */
#include "stats/statistical_functions/repeated_measures.h"

#include <cmath>
#include <optional>
#include <string>
#include <stdexcept>
#include <vector>

#include "stats/statistical_functions/category_codes.h"
#include "stats/statistical_functions/condition_samples.h"
#include "stats/statistical_functions/condition_statistics.h"
#include "stats/statistical_functions/p_value_text.h"
#include "stats/statistical_functions/distributions.h"
#include "stats/statistical_functions/p_adjust.h"
#include "stats/statistical_functions/paired_t.h"
#include "stats/statistical_functions/power_block.h"
#include "stats/statistical_functions/text_format.h"
#include "stats/statistical_functions/within_subject_anova.h"

namespace morvane {

namespace {

std::string fixed2(double x) { return text::fixed(x, 2); }

// Rows in `order`, positions of the conditions.
GroupStatistics condition_statistics(const std::vector<std::string>& labels,
                                     const std::vector<std::vector<double>>& values, const std::vector<size_t>& order) {
  GroupStatistics rows;
  // `order` holds indexes into both `labels` and `values`, so a label stays with its own sample
  // whatever the order shown.
  for (size_t j : order) rows.push_back(condition_row(Value{labels[j]}, values[j]));
  return rows;
}

// Paired t-tests of every pair of conditions, taken in `order`, the p-values Holm-adjusted
// together: each pair compares the same subjects.
DataTable paired_comparisons(const std::vector<std::string>& labels, const std::vector<std::vector<double>>& values,
                             const std::vector<size_t>& order) {
  // The four lists grow together, one entry per pair, so index r below means the same pair in each
  // of them and in `adjusted`.
  std::vector<std::pair<size_t, size_t>> pairs;
  std::vector<double> differences, t_values, raw;
  for (size_t a = 0; a < order.size(); ++a)
    for (size_t b = a + 1; b < order.size(); ++b) {
      const auto& first = values[order[a]];
      const auto& second = values[order[b]];
      const PairedT test = paired_t_test(first, second);
      double difference = 0;
      // The mean of first - second, with each term divided before it is added. A positive value
      // means the condition listed first has the larger mean.
      for (size_t i = 0; i < first.size(); ++i) difference += (first[i] - second[i]) / static_cast<double>(first.size());
      pairs.emplace_back(order[a], order[b]);
      differences.push_back(difference);
      t_values.push_back(test.t);
      raw.push_back(test.p_value);
    }
  // Holm needs the whole family of raw p-values at once, so the table can only be filled after the
  // loop. With three conditions, raw values 0.01, 0.02 and 0.04 become 0.03, 0.04 and 0.04.
  const std::vector<double> adjusted = adjust_p_values(raw, PAdjustMethod::Holm);
  // An undefined statistic is shown as a missing cell instead of NaN.
  const auto cell = [](double x) { return std::isnan(x) ? Value{Missing{}} : Value{x}; };
  DataTable table;
  table.columns = {"Group1", "Group2", "Mean Diff.", "T", "Raw P", "P-Value"};
  for (size_t r = 0; r < pairs.size(); ++r)
    table.add_row(Value{static_cast<int64_t>(r)}, {Value{labels[pairs[r].first]}, Value{labels[pairs[r].second]},
                                                   cell(differences[r]), cell(t_values[r]), cell(raw[r]),
                                                   cell(adjusted[r])});
  return table;
}

// The degrees of freedom and p the analysis reports: corrected by the Greenhouse-Geisser
// epsilon when Mauchly's test rejects sphericity, or cannot be run for want of subjects.
struct SphericityDecision {
  std::optional<Sphericity> check;  // absent for two conditions, which are always spherical
  bool corrected = false;
  double df1 = 0, df2 = 0, p = 0;

  // Starts from the uncorrected values, so the two early returns leave a complete decision with
  // `corrected` false.
  SphericityDecision(const WithinSubjectAnova& test, const std::vector<std::vector<double>>& values)
      : df1(test.df_conditions), df2(test.df_error), p(test.p_value) {
    if (values.size() < 3) return;
    check = sphericity(values);
    // An absent Mauchly p counts as a reason to correct. The order of the two tests matters: the p
    // is dereferenced only once it is known to exist.
    corrected = !check->mauchly_p || *check->mauchly_p < 0.05;
    if (!corrected) return;
    // F stays as it was; only its reference distribution changes. Four conditions and 10 subjects
    // have df 3 and 27, and an epsilon of 0.7 turns them into 2.1 and 18.9.
    df1 *= check->greenhouse_geisser;
    df2 *= check->greenhouse_geisser;
    // An infinite F (no error variation left) has p = 0, set directly without evaluating the tail
    // function.
    p = std::isinf(test.f) ? 0.0 : dist::f_sf(test.f, df1, df2);
  }

  // Needs both `check` and its Mauchly values to be present; the callers test for that, or rely on
  // `corrected` being false, which implies a p when there is a check.
  std::string mauchly_text() const {
    return "W = " + text::fixed(*check->mauchly_w, 4) + ", " + text::short_p_text(*check->mauchly_p);
  }
  std::string df_text() const {
    // Corrected degrees of freedom are usually fractional and get 2 decimals; uncorrected ones are
    // whole numbers.
    return corrected ? fixed2(df1) + ", " + fixed2(df2) : text::fixed(df1, 0) + ", " + text::fixed(df2, 0);
  }

  std::vector<std::string> lines() const {
    std::vector<std::string> out{"Degrees of Freedom: " + df_text() + (corrected ? " (Greenhouse-Geisser corrected)" : "")};
    if (!check) {
      out.push_back("Sphericity (Mauchly's test): not needed with 2 conditions");
      out.push_back("Sphericity Assumed: Yes");
      return out;
    }
    out.push_back("Sphericity (Mauchly's test): " +
                  (check->mauchly_p ? mauchly_text() : std::string("not computable with fewer subjects than conditions")));
    // Huynh-Feldt's epsilon rests on the same covariance as Mauchly's test; without the test
    // car reports neither.
    out.push_back("Epsilon: Greenhouse-Geisser = " + text::fixed(check->greenhouse_geisser, 3) +
                  (check->mauchly_p ? ", Huynh-Feldt = " + text::fixed(check->huynh_feldt, 3) : std::string()));
    out.push_back(std::string("Sphericity Assumed: ") +
                  (corrected ? "No (the Greenhouse-Geisser corrected p-value is reported)" : "Yes"));
    return out;
  }

  std::optional<std::string> sentence() const {
    if (!check) return std::nullopt;
    // No correction with a check present means that Mauchly's p exists and is at least 0.05, so
    // its text can be built.
    if (!corrected) return "Mauchly's test did not indicate a violation of sphericity (" + mauchly_text() + ").";
    const std::string correction = "so the degrees of freedom were corrected with the Greenhouse-Geisser epsilon of " +
                                   text::fixed(check->greenhouse_geisser, 2) + " (df = " + df_text() + ").";
    if (!check->mauchly_p)
      return "Mauchly's test of sphericity could not be computed with fewer subjects than conditions, " + correction;
    return "Mauchly's test indicated that sphericity was violated (" + mauchly_text() + "), " + correction;
  }
};

// The tables list the conditions in ascending order of their texts, those of `chosen` (a
// chosen order of the condition column's categories) first.
KGroupResult analyse(const SubjectsByCondition& subjects, const std::string& condition_name,
                     const std::string& value_name, const std::vector<std::string>& chosen) {
  const size_t n = subjects.subject_count();
  // Without complete subjects the conditions count as none, so that case ends in the same message
  // as a single condition.
  const size_t k = n == 0 ? 0 : subjects.conditions.size();
  if (k < 2) return failure<KGroupResult>("Need at least 2 groups.");

  WithinSubjectAnova test;
  try {
    test = within_subject_anova(subjects.values);
  } catch (const std::invalid_argument& e) {
    return failure<KGroupResult>(std::string("Error in ANOVA: ") + e.what());
  }
  // Only NaN stops here. An infinite F goes on and is handled by the p-value step of
  // SphericityDecision.
  if (std::isnan(test.f))
    return failure<KGroupResult>("Error in ANOVA: the values do not vary within subjects, so F is undefined");

  std::vector<std::string> labels;
  for (const Value& c : subjects.conditions) labels.push_back(to_text(c));
  const std::vector<size_t> order = display_order(labels, chosen);
  const GroupStatistics rows = condition_statistics(labels, subjects.values, order);

  // Cohen's f from the test's own degrees of freedom (F df1 / df2 estimates f^2).
  const double f = std::sqrt(test.f * test.df_conditions / test.df_error);
  const SphericityDecision decision(test, subjects.values);
  PowerBlockOptions options;
  // The power model counts observations, n * k of them, and this design divides a solved size by k
  // to get subjects: with 3 conditions, 100 observations mean 34 subjects after rounding up.
  options.design = StudyDesign::repeated(static_cast<int>(k));
  options.empty_line_without_advice = false;
  // Significance is taken from the corrected p, so the advice cannot contradict the reported
  // verdict.
  const PowerAnalysis power = power_block(power::PowerModel::anova_f(static_cast<int>(k)), f,
                                          static_cast<double>(n * k), is_significant(decision.p), options);

  std::vector<std::string> lines{"Repeated Measures ANOVA Results:", "F-statistic: " + fixed2(test.f),
                                 text::p_value_line(decision.p)};
  const auto sphericity_lines = decision.lines();
  lines.insert(lines.end(), sphericity_lines.begin(), sphericity_lines.end());
  lines.insert(lines.end(), {text::interpretation_line(decision.p), ""});
  lines.insert(lines.end(), power.lines.begin(), power.lines.end());
  lines.insert(lines.end(), {"", "Group Statistics:"});
  for (std::string& line : condition_lines(rows)) lines.push_back(std::move(line));

  std::vector<std::string> report{
      "A repeated measures ANOVA was conducted to compare the means of " + value_name + " across the levels of " +
          condition_name + ".",
      "The test yielded an F-statistic of " + fixed2(test.f) + ", with " + text::short_p_text(decision.p) + ".",
  };
  if (const auto sentence = decision.sentence()) report.push_back(*sentence);
  report.push_back(power.closing_sentence());

  KGroupResult result;
  result.success = true;
  result.result_text = text::text_from_lines(lines);
  result.report_text = text::join_lines(report);
  result.group_statistics = rows;
  // Must come before the test of `result.significant` below, which dereferences the verdict.
  result.decide(decision.p);
  // Stores the df that belong to the reported p, so they may be fractional.
  result.numbers.set_statistic("F", test.f, {decision.df1, decision.df2});
  result.numbers.set_effect("Cohen's f", f);
  result.numbers.n = static_cast<long long>(n);
  // Pairs are compared only after a significant overall test; otherwise the table and its title
  // stay unset.
  if (*result.significant) {
    result.pairwise_table = paired_comparisons(labels, subjects.values, order);
    result.pairwise_title = "Pairwise Comparisons (paired t-tests, Holm correction):";
  }
  return result;
}

}  // namespace

KGroupResult repeated_measures_anova(const Column& condition, const std::string& condition_name, const Column& value,
                                     const std::string& value_name) {
  return analyse(complete_subjects(condition, value, value_name), condition_name, value_name,
                 condition.category_order());
}

KGroupResult repeated_measures_anova(const std::vector<Column>& conditions, const std::vector<std::string>& names) {
  const SubjectsByCondition subjects = subjects_of_columns(conditions, names);
  // Checked before `analyse`, so that the failure names the columns rather than giving the general
  // message about groups.
  if (auto too_few = too_few_complete_rows(subjects, names)) return failure<KGroupResult>(*too_few);
  // The empty list means no chosen category order: the tables list the columns by ascending name,
  // not in the order passed.
  return analyse(subjects, wide_condition_phrase(names), "the measurements", {});
}

}  // namespace morvane
