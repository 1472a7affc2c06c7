/*
 * Turns two columns into a finished correlation result with report texts, power and numbers. Both
 * public functions follow one path: numeric_pairs refuses non-numeric columns and keeps the
 * complete pairs, pearson gives the coefficient (for Spearman on ranks), a NaN p ends in a
 * returned failure, and correlation_result writes the rest. The NaN check has to come before
 * correlation_result, which does not test for it.
 */
#include "stats/statistical_functions/correlations.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "stats/statistical_functions/correlation.h"
#include "stats/statistical_functions/correlation_power.h"
#include "stats/statistical_functions/complete_rows.h"
#include "stats/statistical_functions/p_value_text.h"
#include "stats/statistical_functions/ranks.h"
#include "stats/statistical_functions/text_format.h"

namespace morvane {

namespace {

// The coefficient's name appears in the text line and also names both the statistic and the effect
// in the result's numbers.
struct Wording {
  std::string method;       // "Pearson", "Spearman"
  std::string coefficient;  // "r", "rho"
  bool interval = false;    // the Fisher-z interval, which holds for Pearson's r
};

// The 95 % interval of Pearson's r from Fisher's z = atanh(r), whose standard error is
// 1 / sqrt(n - 3) (as R's cor.test gives it); nothing below 4 pairs.
std::vector<double> fisher_interval(double r, size_t n) {
  // With 3 pairs the standard error would divide by zero, and at |r| = 1 atanh is infinite; the
  // negated comparison also turns away a NaN r.
  if (n < 4 || !(std::abs(r) < 1)) return {};
  // The interval is symmetric in z but not in r. For r = 0.5 and n = 28, z is 0.549 and half is
  // 1.96 / 5 = 0.392, so the limits are tanh(0.157) and tanh(0.941), about 0.16 and 0.74.
  const double z = std::atanh(r), half = 1.959963984540054 / std::sqrt(static_cast<double>(n) - 3);
  return {std::tanh(z - half), std::tanh(z + half)};
}

// Expects a p that is not NaN. The effect size comes separately from c.r because the power
// analysis takes the absolute value, while the texts and numbers keep the sign.
TestResult correlation_result(const Correlation& c, double effect_size, size_t n, const Wording& wording,
                              const std::string& first_name, const std::string& second_name) {
  const PowerAnalysis power = correlation_power(effect_size, static_cast<double>(n), is_significant(c.p));
  std::vector<std::string> lines{wording.method + " Correlation Results:",
                                 "N: " + std::to_string(n),
                                 "Correlation Coefficient (" + wording.coefficient + "): " + text::fixed(c.r, 2),
                                 text::p_value_line(c.p),
                                 text::interpretation_line(c.p),
                                 ""};
  lines.insert(lines.end(), power.lines.begin(), power.lines.end());

  TestResult result;
  result.success = true;
  result.result_text = text::text_from_lines(lines);
  result.report_text = "A " + wording.method +
                       " correlation analysis was conducted to evaluate the relationship between " + first_name +
                       " and " + second_name + ". The analysis yielded a correlation coefficient of " +
                       text::fixed(c.r, 2) + " with " + text::short_p_text(c.p) + ". The result was " +
                       text::significance_phrase(c.p) + ". The power of the test was " + text::fixed(power.power, 2) +
                       ", indicating " + power.class_name() + " power. ";
  result.decide(c.p);
  result.numbers.set_statistic(wording.coefficient, c.r, {static_cast<double>(n) - 2});
  // The coefficient is its own effect size. An empty interval means none is given, which is what
  // Spearman gets.
  result.numbers.set_effect(wording.coefficient, c.r, wording.interval ? fisher_interval(c.r, n) : std::vector<double>{});
  result.numbers.n = static_cast<long long>(n);
  return result;
}

// The numbers of both columns where both hold a value; text cells have none.
std::pair<std::vector<double>, std::vector<double>> numeric_pairs(const Column& first, const std::string& first_name,
                                                                 const Column& second, const std::string& second_name) {
  // Pointers spare a copy of both columns. The first column is checked first, so it is the one
  // named when neither is numeric.
  for (const auto& [column, name] : {std::pair{&first, &first_name}, std::pair{&second, &second_name}})
    if (!column->is_numeric()) throw std::invalid_argument(*name + " must be a numeric variable.");
  return present_pairs(first, second);
}

}  // namespace

TestResult pearson_correlation(const Column& first, const std::string& first_name, const Column& second,
                               const std::string& second_name) {
  const auto [x, y] = numeric_pairs(first, first_name, second, second_name);
  const Correlation c = pearson(x, y);
  // Reached with a constant column or with exactly 2 pairs, which leave 0 degrees of freedom;
  // fewer pairs have already thrown inside pearson.
  if (std::isnan(c.p)) return failure("No p-value. Analysis could not be performed.");
  return correlation_result(c, std::abs(c.r), x.size(), {"Pearson", "r", true}, first_name, second_name);
}

TestResult spearman_correlation(const Column& first, const std::string& first_name, const Column& second,
                                const std::string& second_name) {
  // The pairs become their ranks where they stand: no second copy of a large table's columns.
  auto [x, y] = numeric_pairs(first, first_name, second, second_name);
  const size_t n = x.size();
  Correlation c;
  if (n < 2) {
    c = spearman(x, y);  // throws the message of too few pairs
  } else {
    // Ranking has to follow the pairing: ranks taken over whole columns would also count values
    // whose partner is missing. Each sample is ranked on its own, and pearson on the ranks gives
    // rho.
    rank_in_place(x);
    rank_in_place(y);
    c = pearson(x, y);
  }
  if (std::isnan(c.p)) return failure("No p-value. Analysis could not be performed.");
  // The wording leaves interval at false, so no Fisher interval is computed for rho.
  return correlation_result(c, std::abs(c.r), n, {"Spearman", "rho"}, first_name, second_name);
}

}  // namespace morvane
