// The gallery's analysis figures: factorial means, covariance, regressions and survival
// curves on reproducible sample data, with the awkward cases (a missing cell, an odd number of
// panels, a predictor that never varies, missing values).

#include <cmath>
#include <random>

#include "plots/gallery.h"
#include "plots/plot_designer.h"
#include "stats/statistical_functions/survival_analysis.h"

namespace morvane {

namespace {

// Local to this file: gallery.cpp has a constant of the same name and value, and changing one does
// not change the other.
const FigureSize ANALYSIS_SIZE{900, 675};

// One generator feeds the different kinds of draw, so the values depend on the order of the calls.
// Adding or removing a draw inside a sample changes the draws that follow it.
struct Draws {
  std::mt19937 generator;
  // The distribution object is new for each call, so nothing is carried over between calls except
  // the state of the generator.
  double normal(double mean, double sd) { return std::normal_distribution<double>(mean, sd)(generator); }
  double uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(generator); }
  // The integer distribution includes both ends, hence n - 1: below(3) gives 0, 1 or 2. n must be
  // at least 1, since 0 - 1 wraps round to the largest size_t.
  size_t below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(generator); }
};

GroupStatisticsRow2 cell(Value first, Value second, double mean, double half_width) {
  return {std::move(first), std::move(second), 20, mean, 3.0, half_width / 2.09, mean - half_width,
          mean + half_width};
}

GroupStatistics2 two_way_cells(bool with_empty_cell) {
  GroupStatistics2 rows;
  for (const char* a : {"a1", "a2"})
    for (int b = 1; b <= 3; ++b) {
      // Leaves out the row for a2 with b2, so five rows remain of six. Both categories still occur
      // in other rows, which makes the builder draw a gap and not drop a category. Wrapping "a2"
      // in std::string compares the characters, not the pointers.
      if (with_empty_cell && a == std::string("a2") && b == 2) continue;
      // The second factor adds 2.5 per level and a2 adds 3 more, so a1 with b1 is 12.5 and a2 with
      // b3 is 20.5.
      rows.push_back(cell(std::string(a), "b" + std::to_string(b), 10 + 2.5 * b + (a[1] == '2' ? 3 : 0), 1.2));
    }
  return rows;
}

// Here `first` names a factor and `second` one of its levels, unlike the crossed cells of
// two_way_cells. mean_bar_groups draws the rows in this order.
GroupStatistics2 factor_levels() {
  return {cell(std::string("Group"), std::string("control"), 12.4, 1.1),
          cell(std::string("Group"), std::string("dose_high"), 17.9, 1.6),
          cell(std::string("Group"), std::string("dose_low"), 14.2, 1.3),
          cell(std::string("Sex"), std::string("F"), 15.1, 1.0),
          cell(std::string("Sex"), std::string("M"), 14.6, 0.9)};
}

struct CovarianceSample {
  Column group, dependent, covariate;
};

// Three sites, one slope, different levels; one missing covariate.
CovarianceSample covariance_sample() {
  Draws draw{std::mt19937(21)};
  CovarianceSample s{Column(ValueKind::Text), Column(ValueKind::Float), Column(ValueKind::Float)};
  const char* sites[] = {"north", "south", "west"};
  for (int i = 0; i < 90; ++i) {
    // Rows take the sites in turn, which gives 30 rows per site.
    const int g = i % 3;
    // The age range moves up by 5 per site, from 20-60 to 30-70, so the sites overlap without
    // covering the same range.
    const double age = draw.uniform(20 + 5 * g, 60 + 5 * g);
    s.group.append_text(sites[g]);
    // Only the stored covariate is missing in row 7. The drawn age still enters the dependent
    // value below, so that row has a number on one side only.
    s.covariate.append_double(i == 7 ? NAN : age);
    // An age of 40 at the second site gives 80 + 36 + 12 = 128 before the noise.
    s.dependent.append_double(80 + 0.9 * age + 12.0 * g + draw.normal(0, 6));
  }
  return s;
}

struct RegressionSample {
  Column outcome;
  std::vector<Column> predictors;
  std::vector<std::string> names;
};

// Income from age, region, hours, smoking and a constant column; `count` of them, in that
// order.
RegressionSample regression_sample(size_t count) {
  Draws draw{std::mt19937(33)};
  const char* regions[] = {"east", "north", "south"};
  RegressionSample s{Column(ValueKind::Float),
                     {Column(ValueKind::Float), Column(ValueKind::Text), Column(ValueKind::Float),
                      Column(ValueKind::Boolean), Column(ValueKind::Integer)},
                     {"Age", "Region", "Hours", "Smoker", "Floor"}};
  for (int i = 0; i < 120; ++i) {
    const double age = draw.uniform(20, 65), hours = std::round(draw.uniform(10, 50));
    const size_t region = draw.below(3);
    const bool smoker = draw.uniform(0, 1) < 0.3;
    s.predictors[0].append_double(age);
    s.predictors[1].append_text(regions[region]);
    s.predictors[2].append_double(hours);
    s.predictors[3].append_bool(smoker);
    // The same value in each row makes this the predictor that never varies; being last, it is
    // included only when `count` is 5.
    s.predictors[4].append_int(3);
    // Age 40, the second region, 30 hours and no smoking give 1500 + 1000 + 300 + 900 = 3700
    // before the noise. Row 11 takes the NAN branch and skips its noise draw, so moving the gap to
    // another row also changes later rows.
    s.outcome.append_double(i == 11 ? NAN : 1500 + 25 * age + 300.0 * region + 30 * hours - 200 * smoker +
                                                draw.normal(0, 250));
  }
  // Cut down only after the draws are done, so a smaller sample is the same data with fewer
  // columns and the outcome does not depend on `count`. Columns and names must be cut to the same
  // length; `count` may be at most 5.
  s.predictors.resize(count);
  s.names.resize(count);
  return s;
}

// The regression sample's income as a yes/no answer (above 3500) or as low, mid and high.
Column income_classes(const Column& income, bool three) {
  Column out(ValueKind::Text);
  for (size_t i = 0; i < income.size(); ++i) {
    const double v = income.number(i);
    // Missing incomes have to be caught first: comparisons with NaN are false, so they would
    // otherwise be classed as "no" or "high". The limits themselves fall as follows: 3500 is "no",
    // 3200 is "mid" and 3900 is "high".
    if (std::isnan(v)) out.append_missing();
    else if (!three) out.append_text(v > 3500 ? "yes" : "no");
    else out.append_text(v < 3200 ? "low" : v < 3900 ? "mid" : "high");
  }
  return out;
}

// Two treatments with exponential times, censored at random or at the end of follow-up.
FittedCurves survival_curves() {
  Draws draw{std::mt19937(47)};
  Column time(ValueKind::Float), event(ValueKind::Boolean), arm(ValueKind::Text);
  for (int i = 0; i < 80; ++i) {
    const bool treated = i % 2 == 1;
    // The parameter is a rate, so 0.05 means an average of 20 for the treated and 0.1 an average
    // of 10 for the placebo arm.
    const double t = std::exponential_distribution<double>(treated ? 0.05 : 0.1)(draw.generator);
    const double follow_up = draw.uniform(10, 40);
    // The recorded time is whichever comes first, rounded to a tenth. A time of 12.34 with
    // follow-up 25.1 is stored as 12.3 with an event; a time of 30 with the same follow-up is
    // stored as 25.1 and censored.
    time.append_double(std::round(std::min(t, follow_up) * 10) / 10);
    // Compares the unrounded times, so rounding cannot turn a censored row into an event.
    event.append_bool(t <= follow_up);
    arm.append_text(treated ? "treated" : "placebo");
  }
  return *kaplan_meier_analysis(time, event, arm).fitted_curves;
}

}  // namespace

// The samples are made inside the closures, so listing the entries costs no analysis. Fixed seeds
// give the same data on each call.
void add_analysis_figures(std::vector<GalleryEntry>& out) {
  for (const bool empty_cell : {false, true})
    out.push_back({"group_bar_plot_means", empty_cell ? "empty_cell" : "two_by_three", [=] {
                     return PLotDesigner::group_bar_plot_means("Diet", "Exercise_level", "Weight_loss",
                                                               two_way_cells(empty_cell), ANALYSIS_SIZE);
                   }});
  out.push_back({"mean_bar_groups", "two_factors", [] {
                   // The factor names only feed the axis title and must be kept in step with those
                   // in factor_levels by hand.
                   return PLotDesigner::mean_bar_groups({"Group", "Sex"}, "Score", factor_levels(), ANALYSIS_SIZE);
                 }});
  out.push_back({"group_scatter_plot", "three_sites", [] {
                   const CovarianceSample s = covariance_sample();
                   return PLotDesigner::group_scatter_plot(s.group, "Site", s.dependent, "Blood_pressure",
                                                           s.covariate, "Age", ANALYSIS_SIZE);
                 }});
  // Three and five give the odd panel counts; four adds the yes/no predictor and five the constant
  // one.
  for (const size_t count : {3, 4, 5})
    out.push_back({"multi_regression_scatter_plot", std::to_string(count) + "_predictors", [=] {
                     const RegressionSample s = regression_sample(count);
                     return PLotDesigner::multi_regression_scatter_plot(s.outcome, "Income", s.predictors, s.names,
                                                                        ANALYSIS_SIZE);
                   }});
  out.push_back({"multi_logregression_scatter_plot", "3_predictors", [] {
                   const RegressionSample s = regression_sample(3);
                   return PLotDesigner::multi_logregression_scatter_plot(income_classes(s.outcome, false),
                                                                         "High_income", s.predictors, s.names,
                                                                         ANALYSIS_SIZE);
                 }});
  out.push_back({"multi_multilogression_scatter_plot", "4_predictors", [] {
                   const RegressionSample s = regression_sample(4);
                   return PLotDesigner::multi_multilogression_scatter_plot(income_classes(s.outcome, true),
                                                                           "Income_band", s.predictors, s.names,
                                                                           ANALYSIS_SIZE);
                 }});
  // Both survival entries fit the same seeded sample, so the plot and its reverse can be compared
  // directly.
  out.push_back({"kaplan_meier_plot", "two_arms", [] { return PLotDesigner::kaplan_meier_plot(survival_curves()); }});
  out.push_back({"kaplan_meier_reverse_plot", "two_arms",
                 [] { return PLotDesigner::kaplan_meier_reverse_plot(survival_curves()); }});
}

}  // namespace morvane
