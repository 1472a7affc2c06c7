/*
 * Computes Pearson and Spearman partial correlations by correlating what is left of two variables
 * after regressing each on the covariates. The two public functions differ in a ranking flag and a
 * set of words, and both run partial_correlation inside guarded. There the columns are aligned by
 * row label, ranked if asked, and reduced to residuals, and p is computed on degrees of freedom
 * that account for the covariates. Unusable input is signalled by throwing, and guarded turns the
 * exception into a failed result.
 */
#include "stats/statistical_functions/partial_correlations.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

#include <Eigen/QR>
#include <fmt/format.h>

#include "stats/statistical_functions/correlation.h"
#include "stats/statistical_functions/correlation_power.h"
#include "stats/statistical_functions/p_value_text.h"
#include "stats/statistical_functions/ranks.h"
#include "stats/statistical_functions/text_format.h"

namespace morvane {

namespace {

// Not derived from std::exception, so the general handler in guarded cannot catch it and add the
// prefix.
struct NoPValue {};  // the one failure reported without the "failed" prefix

// The words in which the two forms differ. method is also compared with "Pearson" to choose the
// symbol of the stored numbers, so its spelling matters beyond the text.
struct Wording {
  std::string method;       // "Pearson", "Spearman"
  std::string coefficient;  // "Partial Correlation Coefficient (r)", ...
  std::string correlation;  // "correlation", "ranked correlation"
};

// Columns side by side, one row per label present in any column, complete numeric rows only.
std::vector<std::vector<double>> complete_rows(const std::vector<const Column*>& columns) {
  // The set removes duplicate labels and fixes the row order as ascending by label, whatever order
  // the columns have.
  std::set<int64_t> labels;
  for (const Column* c : columns)
    for (size_t i = 0; i < c->size(); ++i) labels.insert(c->label(i));
  // Sized in advance, so that without any complete row each column still exists and is empty, and
  // the caller can read data[0].size() as 0.
  std::vector<std::vector<double>> out(columns.size());
  for (int64_t label : labels) {
    std::vector<double> row;
    for (const Column* c : columns) {
      const auto at = c->find_label(label);
      // A label absent from a column becomes NaN and so meets the same test as a cell without a
      // number.
      row.push_back(at ? c->number(*at) : NAN);
    }
    // The row is dropped from all columns at once, which keeps index i on the same subject
    // everywhere. If labels 1, 2, 3 occur but one column lacks 2, rows 1 and 3 remain in every
    // column.
    if (std::any_of(row.begin(), row.end(), [](double v) { return std::isnan(v); })) continue;
    for (size_t j = 0; j < row.size(); ++j) out[j].push_back(row[j]);
  }
  return out;
}

// y minus its least-squares fit on an intercept plus the covariates.
std::vector<double> residuals(const std::vector<double>& y, const Eigen::MatrixXd& design) {
  const Eigen::VectorXd target = Eigen::Map<const Eigen::VectorXd>(y.data(), static_cast<Eigen::Index>(y.size()));
  // Solving by a column-pivoted QR avoids forming the normal equations and copes with covariates
  // that are linear combinations of each other. y must have as many values as the design has rows.
  const Eigen::VectorXd fitted = design * design.colPivHouseholderQr().solve(target);
  // The explicit vector type makes Eigen evaluate the difference; the unevaluated expression would
  // have no data() to copy from.
  const Eigen::VectorXd rest = target - fitted;
  return {rest.data(), rest.data() + rest.size()};
}

TestResult partial_correlation(const Column& first, const std::string& first_name, const Column& second,
                               const std::string& second_name, const std::vector<Column>& covariates,
                               const std::vector<std::string>& covariate_names, bool ranked, const Wording& wording) {
  if (covariates.size() != covariate_names.size())
    throw std::invalid_argument(fmt::format("{} covariate columns were given with {} names.", covariates.size(),
                                            covariate_names.size()));
  if (covariates.empty()) throw std::invalid_argument("No covariate was given.");
  std::vector<std::string> names{first_name, second_name};
  names.insert(names.end(), covariate_names.begin(), covariate_names.end());
  // Searches only the names before position i, so the first of two equal names passes and the
  // second one throws.
  for (size_t i = 0; i < names.size(); ++i)
    if (std::find(names.begin(), names.begin() + static_cast<long>(i), names[i]) != names.begin() + static_cast<long>(i))
      throw std::invalid_argument(fmt::format("The name '{}' occurs more than once among the columns.", names[i]));

  // Pointers avoid copying the columns. The order matters below: positions 0 and 1 are the
  // correlated variables, the covariates start at 2.
  std::vector<const Column*> columns{&first, &second};
  for (const auto& c : covariates) columns.push_back(&c);
  auto data = complete_rows(columns);
  // terms counts the columns of the design, which are the intercept and the covariates. With 2
  // covariates it is 3, and at least 5 complete rows are needed.
  const size_t n = data[0].size(), terms = covariates.size() + 1;
  // Each residual series then keeps at least 2 degrees of freedom, and the test 1.
  if (n < terms + 2)
    throw std::invalid_argument(fmt::format("Only {} complete rows for {} covariates; at least {} are needed.", n,
                                            covariates.size(), terms + 2));
  // Ranking comes after incomplete rows are dropped, so the ranks cover just the rows in use. The
  // covariates are ranked as well.
  if (ranked)
    for (auto& column : data) column = average_ranks(column).ranks;

  Eigen::MatrixXd design(n, terms);
  design.col(0).setOnes();
  // Column 0 holds the intercept, so data[2], the first covariate, goes to design column 1.
  for (size_t j = 2; j < data.size(); ++j)
    design.col(static_cast<Eigen::Index>(j - 1)) = Eigen::Map<const Eigen::VectorXd>(data[j].data(), static_cast<Eigen::Index>(n));
  Correlation c = pearson(residuals(data[0], design), residuals(data[1], design));
  // Each covariate spends one more degree of freedom than a plain correlation's n - 2.
  const auto df = static_cast<double>(n - 2 - covariates.size());
  // Replaces the p that came with the correlation, because that function sees two plain series and
  // knows nothing of the covariates.
  c.p = correlation_p_value(c.r, df);
  if (std::isnan(c.p)) throw NoPValue{};

  // The power depends on the strength of the correlation, so the sign is dropped here, while the
  // texts and numbers keep it.
  const PowerAnalysis power = correlation_power(std::abs(c.r), static_cast<double>(n), is_significant(c.p));
  const std::string controls = fmt::format("{}", fmt::join(covariate_names, ", "));
  std::vector<std::string> lines{
      "Partial " + wording.method + " Correlation Results (controlling for " + controls + "):",
      "N: " + std::to_string(n),
      wording.coefficient + ": " + text::fixed(c.r, 2),
      text::p_value_line(c.p),
      text::interpretation_line(c.p),
      ""};
  lines.insert(lines.end(), power.lines.begin(), power.lines.end());

  TestResult result;
  result.success = true;
  result.result_text = text::text_from_lines(lines);
  result.report_text = "A partial " + wording.method + " correlation analysis was conducted between " + first_name +
                       " and " + second_name + ", controlling for " + controls + ". The " + wording.correlation +
                       " was " + text::fixed(c.r, 2) + " with " + text::short_p_text(c.p) + ". The result was " +
                       text::significance_phrase(c.p) + ". The power was " + text::fixed(power.power, 2) +
                       ", indicating " + power.class_name() + " power.";
  result.decide(c.p);
  const std::string symbol = wording.method == "Pearson" ? "partial r" : "partial rho";
  result.numbers.set_statistic(symbol, c.r, {df});
  result.numbers.set_effect(symbol, c.r);
  result.numbers.n = static_cast<long long>(n);
  return result;
}

// Every failure becomes a returned result.
template <class Run>
TestResult guarded(const std::string& prefix, Run run) {
  // run is called inside the try block, so exceptions from the helpers it uses end up here too.
  // The prefix tells the caller which form failed.
  try {
    return run();
  } catch (const NoPValue&) {
    return failure("No p-value. Analysis could not be performed.");
  } catch (const std::exception& e) {
    return failure(prefix + e.what());
  }
}

}  // namespace

TestResult pearson_partial_correlation(const Column& first, const std::string& first_name, const Column& second,
                                       const std::string& second_name, const std::vector<Column>& covariates,
                                       const std::vector<std::string>& covariate_names) {
  // Capturing by reference is enough, since guarded runs the lambda before it returns.
  return guarded("Partial correlation failed: ", [&] {
    return partial_correlation(first, first_name, second, second_name, covariates, covariate_names, false,
                               {"Pearson", "Partial Correlation Coefficient (r)", "correlation"});
  });
}

TestResult spearman_partial_correlation(const Column& first, const std::string& first_name, const Column& second,
                                        const std::string& second_name, const std::vector<Column>& covariates,
                                        const std::vector<std::string>& covariate_names) {
  // The flag true ranks the data before the regression; from there on both forms take the same
  // path.
  return guarded("Partial Spearman correlation failed: ", [&] {
    return partial_correlation(first, first_name, second, second_name, covariates, covariate_names, true,
                               {"Spearman", "Partial Spearman Coefficient (ρ)", "ranked correlation"});
  });
}

}  // namespace morvane
