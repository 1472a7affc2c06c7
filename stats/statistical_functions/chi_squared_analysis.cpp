/*
 * Runs a chi-squared test on the cross table of two columns and words the outcome as result lines,
 * a report and stored numbers. The table is built and tested first, and each way this can fail
 * returns early with its own message. Approximation then judges the expected counts and may supply
 * an exact p-value, which takes over the decision while the chi-squared statistic and p-value are
 * still reported. The same judgement shapes the warnings in the result text, the power lines and
 * the report, so the three agree.
 */
#include "stats/statistical_functions/chi_squared_analysis.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "stats/statistical_functions/contingency.h"
#include "stats/statistical_functions/fisher_exact.h"
#include "stats/statistical_functions/p_value_text.h"
#include "stats/statistical_functions/power_block.h"
#include "stats/statistical_functions/text_format.h"

namespace morvane {

namespace {

// What the expected counts say about the approximation, and the exact test that replaces it
// in a 2 x 2 table where it is unreliable.
struct Approximation {
  std::string counts_line;                  // "Expected Counts Below 5: ..."
  std::optional<std::string> warning;       // why the approximation is unreliable
  std::optional<double> fisher_p;           // a 2 x 2 table with an unreliable approximation

  static Approximation of(const ChiSquaredIndependence& test, const std::vector<std::vector<double>>& counts) {
    Approximation a;
    a.counts_line = "Expected Counts Below 5: " + std::to_string(test.expected_below_5) + " of " +
                    std::to_string(test.cells) + " (smallest: " + text::fixed(test.smallest_expected, 2) + ")";
    // A reliable approximation leaves both optionals empty, and the text methods below read that
    // as nothing to warn about.
    if (!test.approximation_unreliable()) return a;
    // When both conditions hold, the count below 1 is the reason given: a smallest expected count
    // of 0.8 gives the first text whatever the share below 5.
    a.warning = test.smallest_expected < 1 ? "an expected count is below 1" : "more than 20% of the expected counts are below 5";
    // Larger tables get the warning but no exact p-value, so their decision stays with the
    // chi-squared test.
    if (counts.size() == 2 && counts[0].size() == 2)
      a.fisher_p = fisher_exact_p(counts[0][0], counts[0][1], counts[1][0], counts[1][1]);
    return a;
  }

  std::vector<std::string> result_lines() const {
    std::vector<std::string> lines{counts_line};
    if (warning) lines.push_back("Warning: the chi-squared approximation is unreliable, as " + *warning + ".");
    if (fisher_p) lines.push_back("Fisher's Exact Test " + text::p_value_line(*fisher_p));
    return lines;
  }

  // The power comes from the same approximation; where no exact test stands in, it is as
  // unreliable as the p-value.
  std::vector<std::string> power_lines(const PowerAnalysis& power) const {
    std::vector<std::string> lines = power.lines;
    if (!warning || fisher_p) return lines;
    // The line is found by its prefix, so the note lands directly beneath the power figure. If the
    // power block has no such line, the lines are returned unchanged.
    const auto power_line =
        std::find_if(lines.begin(), lines.end(), [](const std::string& line) { return line.starts_with("Power: "); });
    if (power_line != lines.end())
      lines.insert(power_line + 1, "This power rests on the same chi-squared approximation and is unreliable too.");
    return lines;
  }

  std::string report_sentence(const ChiSquaredIndependence& test) const {
    std::string sentence = std::to_string(test.expected_below_5) + " of " + std::to_string(test.cells) +
                           " expected counts were below 5 (smallest: " + text::fixed(test.smallest_expected, 2) + ").";
    if (!warning) return sentence;
    sentence += " The chi-squared approximation is therefore unreliable";
    // With an exact p-value the sentence names it as decisive; without one the reader is only told
    // to be cautious.
    if (fisher_p) return sentence + "; Fisher's exact test gave " + text::short_p_text(*fisher_p) + ", which decides the result.";
    return sentence + ", and the result should be read with caution.";
  }
};

}  // namespace

ChiSquaredResult chi_squared_analysis(const Column& first, const std::string& first_name, const Column& second,
                                      const std::string& second_name) {
  DataTable table;
  // The table's size depends on the number of distinct values in both columns, so two columns of
  // nearly unique values could make it enormous. The exception carries both counts for the
  // message.
  try {
    table = contingency_table(first, second);
  } catch (const ContingencyTooLarge& large) {
    return failure<ChiSquaredResult>(
        "The contingency table of " + first_name + " (" + std::to_string(large.rows) + " values) and " + second_name +
        " (" + std::to_string(large.columns) + " values) would have more than " +
        "1,000,000 cells; a chi-squared test needs variables with fewer categories.");
  }
  if (table.row_count() == 0) return failure<ChiSquaredResult>("Contingency table could not be calculated");
  const auto counts = table_counts(table);
  ChiSquaredIndependence test;
  try {
    test = chi_squared_independence(counts);
  } catch (const std::invalid_argument& empty) {
    // The exception's own text becomes part of the message shown to the user.
    return failure<ChiSquaredResult>(std::string("Chi-squared test failed: ") + empty.what() + ".");
  }
  // A variable with a single category leaves no degrees of freedom, so there is nothing to test.
  if (test.df == 0 || std::isnan(test.p)) return failure<ChiSquaredResult>("No p-value. Analysis could not be performed.");
  const Approximation approximation = Approximation::of(test, counts);
  // The exact p decides where the approximation cannot be trusted.
  const double deciding_p = approximation.fisher_p.value_or(test.p);

  // Cohen's w from the uncorrected differences, also where Yates corrected the statistic;
  // the power model has one degree of freedom whatever the table's size.
  const double w = std::sqrt(test.uncorrected / test.total);
  PowerBlockOptions options;
  options.effect_line = false;
  const PowerAnalysis power =
      power_block(power::PowerModel::gof_chisquare(2), w, test.total, is_significant(test.p), options);

  const std::string statistic = text::fixed(test.statistic, 2), df = std::to_string(test.df);
  // The p-value line shows the chi-squared p, while the interpretation further down follows the
  // deciding p. In a small 2 x 2 table the two can fall on different sides of the significance
  // level, which is why the warning and Fisher lines stand between them.
  std::vector<std::string> lines{"Chi-squared Test Results:", "Chi-squared Statistic: " + statistic,
                                 "Degrees of Freedom: " + df, text::p_value_line(test.p)};
  const auto approximation_lines = approximation.result_lines();
  lines.insert(lines.end(), approximation_lines.begin(), approximation_lines.end());
  lines.insert(lines.end(), {text::interpretation_line(deciding_p), ""});
  const auto power_lines = approximation.power_lines(power);
  lines.insert(lines.end(), power_lines.begin(), power_lines.end());

  ChiSquaredResult result;
  result.success = true;
  result.result_text = text::text_from_lines(lines);
  result.report_text = text::text_from_lines({
      "A chi-squared test was conducted to evaluate the association between " + first_name + " and " + second_name + ".",
      "The test yielded a chi-squared statistic of " + statistic + " (df=" + df + "), with " +
          text::short_p_text(test.p) + ".",
      approximation.report_sentence(test),
      power.closing_sentence(),
  });
  // The stored decision uses the same p-value as the interpretation line, so text and result
  // cannot disagree.
  result.decide(deciding_p);
  result.numbers.set_statistic("chi2", test.statistic, {static_cast<double>(test.df)});
  result.numbers.set_effect("Cohen's w", w);
  result.numbers.n = static_cast<long long>(test.total);
  // The table is moved only now that nothing below reads it; the test worked on the counts taken
  // from it earlier.
  result.contingency_table = std::move(table);
  return result;
}

}  // namespace morvane
