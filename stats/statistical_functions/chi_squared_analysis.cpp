#include "stats/statistical_functions/chi_squared_analysis.h"

#include <cmath>

#include "stats/statistical_functions/contingency.h"
#include "stats/statistical_functions/p_value_text.h"
#include "stats/statistical_functions/power_block.h"
#include "stats/statistical_functions/text_format.h"

namespace morvane {

ChiSquaredResult chi_squared_analysis(const Column& first, const std::string& first_name, const Column& second,
                                      const std::string& second_name) {
  DataTable table;
  try {
    table = contingency_table(first, second);
  } catch (const ContingencyTooLarge& large) {
    return failure<ChiSquaredResult>(
        "The contingency table of " + first_name + " (" + std::to_string(large.rows) + " values) and " + second_name +
        " (" + std::to_string(large.columns) + " values) would have more than " +
        "1,000,000 cells; a chi-squared test needs variables with fewer categories.");
  }
  if (table.row_count() == 0) return failure<ChiSquaredResult>("Contingency table could not be calculated");
  const ChiSquaredIndependence test = chi_squared_independence(table_counts(table));
  if (test.df == 0 || std::isnan(test.p)) return failure<ChiSquaredResult>("No p-value. Analysis could not be performed.");

  // Cohen's w from the uncorrected differences, also where Yates corrected the statistic;
  // the power model has one degree of freedom whatever the table's size.
  const double w = std::sqrt(test.uncorrected / test.total);
  PowerBlockOptions options;
  options.effect_line = PowerBlockOptions::EffectLine::Hidden;
  const PowerAnalysis power = power_block(power::PowerModel::gof_chisquare(2), w, test.total, options);

  const std::string statistic = text::fixed(test.statistic, 2), df = std::to_string(test.df);
  std::vector<std::string> lines{"Chi-squared Test Results:",     "Chi-squared Statistic: " + statistic,
                                 "Degrees of Freedom: " + df,     text::p_value_line(test.p),
                                 text::interpretation_line(test.p), ""};
  lines.insert(lines.end(), power.lines.begin(), power.lines.end());

  ChiSquaredResult result;
  result.success = true;
  result.result_text = text::text_from_lines(lines);
  result.report_text = text::text_from_lines({
      "A chi-squared test was conducted to evaluate the association between " + first_name + " and " + second_name + ".",
      "The test yielded a chi-squared statistic of " + statistic + " (df=" + df + "), with " +
          text::short_p_text(test.p) + ".",
      power.closing_sentence(),
  });
  result.decide(test.p);
  result.numbers.set_statistic("chi2", test.statistic, {static_cast<double>(test.df)});
  result.numbers.set_effect("Cohen's w", w);
  result.numbers.n = static_cast<long long>(test.total);
  result.contingency_table = std::move(table);
  return result;
}

}  // namespace morvane
