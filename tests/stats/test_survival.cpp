#include "stats/statistical_functions/survival_analysis.h"

#include <cmath>
#include <map>

#include <gtest/gtest.h>

#include "base_reference.h"
#include "stats/statistical_functions/kaplan_meier.h"
#include "stats/statistical_functions/log_rank.h"
#include "stats/statistical_functions/survival_summary.h"
#include "test_paired_survival_text.h"
#include "text_lines.h"

namespace morvane {
namespace {

using testing::f2;
using testing::Record;

struct SurvivalSet {
  std::string group_kind;  // none, int or text
  Column time, event, group;
  std::vector<Record> points, pairs;
  std::vector<Record> summaries;  // R's figures of each curve, in map order
  std::optional<Record> global;
  std::optional<Record> logrank;  // R's survdiff, for the sets only R describes
};

// Builds the grouping column in the type the set declares; a kind other than "text" is parsed as
// integers. There a "nan" cell becomes a missing entry with 0 as filler: "1", "nan", "2" give
// values 1, 0, 2 and missing flags 0, 1, 0. Text cells are passed on unchanged, "nan" included.
Column group_column(const std::string& kind, const std::vector<std::string>& cells) {
  if (kind == "text") return Column::from_texts(cells);
  std::vector<int64_t> values;
  std::vector<uint8_t> missing;
  for (const std::string& c : cells) {
    missing.push_back(c == "nan");
    values.push_back(c == "nan" ? 0 : std::stoll(c));
  }
  return Column::from_ints(std::move(values), std::move(missing));
}

const std::map<std::string, SurvivalSet>& sets() {
  static const std::map<std::string, SurvivalSet> all = [] {
    std::map<std::string, SurvivalSet> out;
    for (const char* file : {"survival_reference.txt", "survival_curve_reference.txt"})
      for (const Record& r : testing::read_records(file)) {
        SurvivalSet& s = out[r.words.at(1)];
        const std::string& key = r.key();
        if (key == "data") s.group_kind = r.words.at(2);
        else if (key == "time") s.time = Column::from_doubles(r.numbers_from(2));
        else if (key == "event") s.event = Column::from_doubles(r.numbers_from(2));
        else if (key == "group") s.group = group_column(s.group_kind, {r.words.begin() + 2, r.words.end()});
        else if (key == "point") s.points.push_back(r);
        else if (key == "summary") s.summaries.push_back(r);
        else if (key == "pair") s.pairs.push_back(r);
        else if (key == "global") s.global = r;
        else if (key == "logrank") s.logrank = r;
      }
    return out;
  }();
  return all;
}

// The line on the rows without a time, an event or a group, which the analysis leaves out as
// survfit does; empty when every row is complete.
std::string left_out_line(const SurvivalSet& s) {
  size_t n = 0;
  const bool grouped = s.group_kind != "none";
  for (size_t i = 0; i < s.time.size(); ++i)
    n += s.time.is_missing(i) || s.event.is_missing(i) || (grouped && s.group.is_missing(i));
  if (n == 0) return "";
  return fmt::format("{} {} with a missing {} {} left out.", n, n == 1 ? "row" : "rows",
                     grouped ? "time, event or group" : "time or event", n == 1 ? "was" : "were");
}

// The recorded kind, not the content of the group column, decides which form of the analysis runs.
SurvivalResult run(const SurvivalSet& s) {
  return s.group_kind == "none" ? kaplan_meier_analysis(s.time, s.event)
                                : kaplan_meier_analysis(s.time, s.event, s.group);
}

// A time of a summary record: 2 decimals, or "not reached" where R has none.
std::string time_text(const Record& r, size_t i) { return r.words.at(i) == "nan" ? "not reached" : f2(r.number(i)); }

// The texts of one summary record: n, events, tau, the restricted mean and its SE, the median
// with its interval, the quartiles, S at the restricted mean with its band.
struct SummaryTexts {
  std::string n, events, tau, mean, median, first_quartile, third_quartile, at_mean;
  bool no_events;
};

SummaryTexts summary_texts(const Record& r) {
  return {r.words.at(3),
          r.words.at(4),
          f2(r.number(5)),
          f2(r.number(6)) + " (SE: " + f2(r.number(7)) + ")",
          time_text(r, 8) + " (95% CI: " + time_text(r, 9) + "-" + time_text(r, 10) + ")",
          time_text(r, 11),
          time_text(r, 12),
          f2(r.number(13)) + " (95% CI: " + f2(r.number(14)) + "-" + f2(r.number(15)) + ")",
          r.words.at(4) == "0"};
}

// The lines of a curve's figures after `head` (the group's prefix or the overall block's space).
std::vector<std::string> figure_lines(const std::string& head, const SummaryTexts& t) {
  if (t.no_events) return {head + "No events were observed, so no survival time can be estimated."};
  return {head + "Restricted Mean Survival Time (up to " + t.tau + "): " + t.mean,
          head + "Median Survival Time: " + t.median,
          head + "Quartiles of Survival Time: " + t.first_quartile + " (25% had the event), " + t.third_quartile +
              " (75% had the event)",
          head + "Survival at Restricted Mean Time: " + t.at_mean};
}

std::vector<std::string> group_lines(const Record& summary) {
  const SummaryTexts t = summary_texts(summary);
  const std::string head = "Group: " + summary.words.at(2) + " - ";
  std::vector<std::string> lines{head + "Observations: " + t.n, head + "Events: " + t.events};
  for (const auto& line : figure_lines(head, t)) lines.push_back(line);
  lines.push_back("------");
  return lines;
}

std::vector<std::string> overall_lines(const Record& summary) {
  const SummaryTexts t = summary_texts(summary);
  std::vector<std::string> lines{"Overall: Observations: " + t.n, " Events: " + t.events};
  for (const auto& line : figure_lines(" ", t)) lines.push_back(line);
  lines.push_back("------");
  return lines;
}

std::string overall_sentences(const Record& summary, const std::string& left_out) {
  const SummaryTexts t = summary_texts(summary);
  const bool first = t.first_quartile != "not reached", third = t.third_quartile != "not reached";
  return "Overall, there were " + t.n + " observations and " + t.events + " events." +
         (left_out.empty() ? "" : " " + left_out) + " The restricted mean survival time (up to " + t.tau + ") was " + t.mean +
         ", and the median survival time was " + t.median + "; " +
         (first ? "25% of the subjects had the event by " + t.first_quartile
                : "fewer than 25% of the subjects had the event by the end of follow-up") +
         ", and " + (third ? "75% by " + t.third_quartile : "fewer than 75% by the end of follow-up") +
         ". The survival probability at the restricted mean time was " + t.at_mean + ".";
}

std::string power_text(double p) { return fmt::format("{:.3f}", p); }

// The follow-up advice from the reference's p-value, power, required and additional sizes:
// the log-rank statistic has no "small" threshold, so only the 100-times rule applies.
std::string log_rank_advice(double p, double power, double required, double additional) {
  if (additional < 0) return "";  // the reference found no size
  const double current = required - additional;
  return reference::advice_line(p < 0.05, power, INFINITY, static_cast<long long>(required), current);
}

std::vector<std::string> expected_result_lines(const SurvivalSet& s) {
  std::vector<std::string> lines{"Kaplan-Meier Survival Analysis:", std::string(31, '-')};
  if (const std::string left_out = left_out_line(s); !left_out.empty()) lines.push_back(left_out);
  if (s.group_kind != "none") {
    lines.insert(lines.end(), {"Group Analysis:", std::string(31, '-')});
    for (const Record& summary : s.summaries)
      if (summary.words.at(2) != "KM_estimate")
        for (const auto& line : group_lines(summary)) lines.push_back(line);
    for (const Record& p : s.pairs) {
      const std::string pair = p.words.at(2) + " vs " + p.words.at(3);
      lines.push_back(fmt::format("Log-rank {} p={:.5f}", pair, p.number(5)));
      if (p.number(7) < 0) {
        lines.push_back("Approximate power for log-rank " + pair + " could not be reliably computed.");
        continue;
      }
      lines.push_back("Approximate power (α=0.05) for log-rank " + pair + ": " + power_text(p.number(7)) + ".");
      const std::string advice = log_rank_advice(p.number(5), p.number(7), p.number(8), p.number(9));
      if (!advice.empty()) lines.push_back(advice);
    }
    if (s.global) {
      const Record& g = *s.global;
      lines.push_back(fmt::format("Log-rank test p-value: {:.5f}", g.number(4)));
      if (g.number(6) < 0) {
        lines.push_back("Approximate power for the global log-rank test could not be reliably computed.");
      } else {
        lines.push_back("Approximate global log-rank test power (α=0.05, two-sided): " + power_text(g.number(6)) + ".");
        const std::string advice = log_rank_advice(g.number(4), g.number(6), g.number(7), g.number(8));
        if (!advice.empty()) lines.push_back(advice);
      }
    } else {
      lines.push_back("Log-rank test p-value: -");
    }
    lines.push_back(std::string(7, '-'));
  }
  for (const auto& line : overall_lines(s.summaries.back())) lines.push_back(line);
  return lines;
}

std::string expected_report(const SurvivalSet& s) {
  const std::string overall = overall_sentences(s.summaries.back(), left_out_line(s));
  if (!s.global)
    return "Kaplan-Meier survival analysis was conducted with a single group. " + overall +
           " Power calculations for the log-rank test are not applicable because only one group was analyzed.";
  const Record& g = *s.global;
  std::string power;
  if (g.number(6) < 0)
    power = " An approximate power estimate for the global log-rank test could not be computed reliably.";
  else {
    const std::string advice = log_rank_advice(g.number(4), g.number(6), g.number(7), g.number(8));
    power = " The global log-rank test had an approximate power of " + f2(g.number(6)) + " (α=0.05)." +
            (advice.empty() ? "" : " " + advice);
  }
  return fmt::format("Kaplan-Meier survival analysis was conducted with {} groups. The log-rank test resulted in a "
                     "p-value of {:.5f}, indicating {} significant difference between the survival distributions. "
                     "{}{}",
                     g.words.at(2), g.number(4), g.number(4) < 0.05 ? "a" : "no", overall, power);
}

TEST(KaplanMeierAnalysis, TextsAgreeWithStatsmodelsAndSurvfit) {
  for (const auto& [name, s] : sets()) {
    if (s.points.empty()) continue;  // described by R alone: see below
    SCOPED_TRACE(name);
    const SurvivalResult result = run(s);
    ASSERT_TRUE(result.success) << result.result_text;
    EXPECT_EQ(result.result_text, testing::result_text(expected_result_lines(s)));
    EXPECT_EQ(result.report_text, expected_report(s));
    EXPECT_EQ(*result.significant, s.global && s.global->number(4) < 0.05);
  }
}

TEST(KaplanMeierAnalysis, FittedCurvesAgreeWithStatsmodels) {
  for (const auto& [name, s] : sets()) {
    if (s.points.empty()) continue;
    SCOPED_TRACE(name);
    const SurvivalResult result = run(s);
    ASSERT_TRUE(result.fitted_curves);
    const FittedCurves& curves = *result.fitted_curves;
    // Map order: the groups ascending, then the overall curve.
    std::vector<std::string> labels;
    for (const Record& summary : s.summaries) labels.push_back(summary.words.at(2));
    ASSERT_EQ(curves.size(), labels.size());
    size_t p = 0;
    for (size_t c = 0; c < curves.size(); ++c) {
      const KaplanMeierCurve& curve = curves[c];
      EXPECT_EQ(curve.label, labels[c]);
      EXPECT_EQ(curve.lower_name(), labels[c] + "_lower_0.95");
      for (size_t i = 0; i < curve.timeline.size(); ++i, ++p) {
        ASSERT_LT(p, s.points.size());
        const Record& r = s.points[p];
        ASSERT_EQ(r.words.at(2), curve.label);
        EXPECT_DOUBLE_EQ(curve.timeline[i], r.number(3));
        EXPECT_NEAR(curve.survival[i], r.number(4), 1e-12) << "t = " << r.number(3);
        EXPECT_NEAR(curve.lower[i], r.number(5), 1e-10) << "t = " << r.number(3);
        EXPECT_NEAR(curve.upper[i], r.number(6), 1e-10) << "t = " << r.number(3);
        const EventTableRow& e = curve.event_table[i];
        EXPECT_EQ((std::vector<int64_t>{e.removed, e.observed, e.censored, e.entrance, e.at_risk}),
                  (std::vector<int64_t>{std::stoll(r.words.at(7)), std::stoll(r.words.at(8)),
                                        std::stoll(r.words.at(9)), std::stoll(r.words.at(10)),
                                        std::stoll(r.words.at(11))}))
            << "t = " << r.number(3);
      }
    }
    EXPECT_EQ(p, s.points.size());
  }
}

TEST(KaplanMeierAnalysis, PublishedSurvivalDataAgreeWithSurvfit) {
  // veteran by treatment and ovarian by regimen: medians, quartiles, restricted means and the
  // log-rank p as R prints them (ovarian's second regimen never falls to one half); halves,
  // whose curve rests on 0.5 exactly; ties, with tied events and censored times.
  for (const auto& [name, s] : sets()) {
    if (!s.points.empty()) continue;
    SCOPED_TRACE(name);
    const SurvivalResult result = run(s);
    ASSERT_TRUE(result.success) << result.result_text;
    const std::string& text = result.result_text;
    size_t from = 0;
    for (const Record& summary : s.summaries) {
      const bool overall = summary.words.at(2) == "KM_estimate";
      for (const auto& line : overall ? overall_lines(summary) : group_lines(summary)) {
        const size_t at = text.find(line + "\n", from);
        ASSERT_NE(at, std::string::npos) << line << "\nin\n" << text;
        from = at + line.size();
      }
    }
    if (!s.logrank) continue;
    const double p = s.logrank->number(3);
    EXPECT_NE(text.find(fmt::format("Log-rank test p-value: {:.5f}\n", p)), std::string::npos);
    EXPECT_NE(result.report_text.find(fmt::format("p-value of {:.5f}, indicating {} significant difference", p,
                                                  p < 0.05 ? "a" : "no")),
              std::string::npos);
    EXPECT_NE(result.report_text.find(overall_sentences(s.summaries.back(), left_out_line(s))), std::string::npos);
  }
}

// A time of R's quantile record at word `i`: "nan" where R has none.
void expect_time(const std::optional<double>& time, const Record& r, size_t i) {
  if (r.words.at(i) == "nan") {
    EXPECT_FALSE(time) << "word " << i << ": " << *time;
  } else {
    ASSERT_TRUE(time) << "word " << i << ": R has " << r.words.at(i);
    EXPECT_NEAR(*time, r.number(i), 1e-9) << "word " << i;
  }
}

TEST(KaplanMeierCurve, QuantilesAndTheirIntervalsAgreeWithSurvfit) {
  // The times by which 25 %, 50 % and 75 % have had the event and both ends of their 95 %
  // intervals, as quantile(survfit(...)) gives them with its default interval: ends that
  // never get there are absent, like R's NA.
  struct Quantile {
    double p;
    size_t time, lower, upper;  // words of the summary record
  };
  const Quantile quantiles[] = {{0.25, 11, 16, 17}, {0.5, 8, 9, 10}, {0.75, 12, 18, 19}};
  for (const auto& [name, s] : sets()) {
    SCOPED_TRACE(name);
    const SurvivalResult result = run(s);
    ASSERT_TRUE(result.fitted_curves) << result.result_text;
    ASSERT_EQ(result.fitted_curves->size(), s.summaries.size());
    for (size_t c = 0; c < s.summaries.size(); ++c) {
      const KaplanMeierCurve& curve = (*result.fitted_curves)[c];
      const Record& r = s.summaries[c];
      ASSERT_EQ(curve.label, r.words.at(2));
      for (const Quantile& q : quantiles) {
        SCOPED_TRACE(curve.label + " at " + std::to_string(q.p));
        const SurvivalQuantile found = survival_quantile(curve, q.p);
        expect_time(found.time, r, q.time);
        expect_time(found.lower, r, q.lower);
        expect_time(found.upper, r, q.upper);
      }
    }
  }
}

TEST(LogRank, AgreesWithSurvdiff) {
  // The global test of every set with groups, read back through the analysis' p-value line
  // would hide the statistic: test the statistic directly on the two-group set.
  const SurvivalSet& s = sets().at("two_groups");
  std::vector<double> times = s.time.numbers();
  std::vector<bool> events;
  std::vector<size_t> group;
  for (size_t i = 0; i < times.size(); ++i) {
    events.push_back(s.event.number(i) != 0);
    // log_rank_test takes group indices counted from 0, with the number of groups as its last
    // argument, so the labels are mapped first.
    group.push_back(s.group.text(i) == "control" ? 0 : 1);
  }
  const LogRank test = log_rank_test(times, events, group, 2);
  EXPECT_NEAR(test.chi_squared, s.global->number(3), 1e-10);
  EXPECT_NEAR(test.p_value, s.global->number(4), 1e-10);
  // The statistic does not depend on which group comes first.
  for (size_t& g : group) g = 1 - g;
  EXPECT_NEAR(log_rank_test(times, events, group, 2).chi_squared, test.chi_squared, 1e-10);
}

TEST(KaplanMeierAnalysis, WithoutGroupsNothingIsTested) {
  const SurvivalResult r = run(sets().at("single"));
  EXPECT_EQ(r.result_text.find("Group Analysis:"), std::string::npos);
  EXPECT_EQ(r.result_text.find("Log-rank"), std::string::npos);
  EXPECT_FALSE(*r.significant);
  ASSERT_EQ(r.fitted_curves->size(), 1u);
  EXPECT_EQ(r.fitted_curves->front().label, "KM_estimate");
}

TEST(KaplanMeierAnalysis, BooleanEventsAndRowLabels) {
  // Events as booleans; the time column lost row 1, so rows pair by label, not position.
  Column time;
  // Labels 0, 2, 3, 4 get times 1, 3, 4, 5. Paired by position, the third event, which is false,
  // would fall on time 4 instead of time 3.
  for (int64_t label : {0, 2, 3, 4}) time.append(Value{static_cast<double>(label + 1)}, label);
  const Column event = Column::from_values({Value{true}, Value{true}, Value{false}, Value{true}, Value{false}},
                                           ValueKind::Boolean);
  const SurvivalResult r = kaplan_meier_analysis(time, event);
  ASSERT_TRUE(r.success) << r.result_text;
  const KaplanMeierCurve& c = r.fitted_curves->front();
  EXPECT_EQ(c.timeline, (std::vector<double>{0, 1, 3, 4, 5}));
  // Events at times 1 (row 0) and 4 (row 3); row 2 at time 3 censored, row 4 at time 5 censored.
  EXPECT_EQ(c.event_table[1].observed, 1);
  EXPECT_EQ(c.event_table[2].censored, 1);
  EXPECT_EQ(c.event_table[3].observed, 1);
  // At time 1 one of four rows at risk fails, leaving 3/4. The censoring at 3 does not lower S but
  // shrinks the risk set, so at time 4 one of two fails: 3/4 * 1/2 = 0.375.
  EXPECT_DOUBLE_EQ(c.survival[3], 0.75 * 0.5);
  // The curve is a step function: 4.5 takes the value reached at 4, without interpolation, and 0.5
  // lies before the first event.
  EXPECT_DOUBLE_EQ(c.survival_at(4.5), 0.375);
  EXPECT_DOUBLE_EQ(c.survival_at(0.5), 1.0);
}

TEST(KaplanMeier, BandWhereSurvivalIsOneOrZero) {
  // Everyone fails: S falls to 0 at the last time; before the first event S = 1.
  const std::vector<double> times{1, 2, 3};
  const KaplanMeierCurve c = fit_kaplan_meier(times, {true, true, true}, "x");
  // A band built on log(-log S) is undefined where S is 1 or 0. At both ends the bounds must equal
  // the estimate; a NaN would fail these comparisons.
  EXPECT_EQ(c.lower.front(), 1);
  EXPECT_EQ(c.upper.front(), 1);
  EXPECT_EQ(c.survival.back(), 0);
  EXPECT_EQ(c.lower.back(), 0);
  EXPECT_EQ(c.upper.back(), 0);
  // Nearest points: 1.5 lies halfway between 1 and 2 and takes the later one.
  EXPECT_EQ(c.nearest_point(1.5), 2u);
  // The result is an index into the timeline 0, 1, 2, 3, not a time: 1.4 is 0.4 away from time 1
  // and 0.6 from time 2. A time beyond the end takes the last index.
  EXPECT_EQ(c.nearest_point(1.4), 1u);
  EXPECT_EQ(c.nearest_point(99), 3u);
}

TEST(KaplanMeierAnalysis, InputItCannotTakeFailsWithThePlainReason) {
  const Column events = Column::from_doubles({1, 0, 1});
  const auto failed = [](const SurvivalResult& r) {
    return !r.success && !r.fitted_curves && !r.significant ? r.result_text : "succeeded: " + r.result_text;
  };
  // survfit would take a negative time as an ordinary number; it is a data error here (an end
  // date before its start, most often), and the text says so rather than estimating from it.
  EXPECT_EQ(failed(kaplan_meier_analysis(Column::from_doubles({1, -2, -0.5}), events)),
            "Kaplan-Meier analysis failed: 2 rows have a negative time (the smallest is -2.00). A survival time runs "
            "from the start to the event or the end of follow-up and cannot be negative; a time computed from dates "
            "is negative where the event or end date lies before the start date.");
  EXPECT_EQ(failed(kaplan_meier_analysis(Column::from_texts({"a", "b", "c"}), events)),
            "Kaplan-Meier analysis failed: the times are not numbers.");
  EXPECT_EQ(failed(kaplan_meier_analysis(Column::from_doubles({NAN, NAN, NAN}), events)),
            "Kaplan-Meier analysis failed: no row has both a time and an event.");
  EXPECT_EQ(failed(kaplan_meier_analysis(Column::from_doubles({1, 2, 3}), events,
                                             Column::from_values({Missing{}, Missing{}, Missing{}}, ValueKind::Text))),
            "Kaplan-Meier analysis failed: no row has a time, an event and a group.");
  EXPECT_EQ(failed(kaplan_meier_analysis(Column::from_doubles({1, 2, 3}), Column::from_texts({"y", "n", "y"}))),
            "Kaplan-Meier analysis failed: the event column holds neither numbers nor true/false values; choose the "
            "value that marks an event.");
}

TEST(KaplanMeierAnalysis, CurvesWithoutEventsSayWhyInsteadOfNumbers) {
  // Group b is all censored: its block names the reason; the other group and the test still run.
  const Column time = Column::from_doubles({1, 2, 3, 4, 5, 6, 7, 8});
  const Column event = Column::from_doubles({1, 1, 0, 1, 0, 0, 0, 0});
  const Column group = Column::from_texts({"a", "a", "a", "a", "b", "b", "b", "b"});
  const SurvivalResult r = kaplan_meier_analysis(time, event, group);
  ASSERT_TRUE(r.success) << r.result_text;
  const auto lines = testing::lines_of(r.result_text);
  const auto at = std::find(lines.begin(), lines.end(), "Group: b - Events: 0");
  ASSERT_NE(at, lines.end()) << r.result_text;
  EXPECT_EQ(*(at + 1), "Group: b - No events were observed, so no survival time can be estimated.");
  EXPECT_EQ(*(at + 2), "------");
  EXPECT_NE(r.result_text.find("Group: a - Median Survival Time: "), std::string::npos);

  const SurvivalResult none = kaplan_meier_analysis(time, Column::from_doubles({0, 0, 0, 0, 0, 0, 0, 0}), group);
  EXPECT_FALSE(none.success);
  EXPECT_EQ(none.result_text, "Kaplan-Meier analysis failed: no events were observed, every time is censored.");
  EXPECT_FALSE(none.fitted_curves);
}

}  // namespace
}  // namespace morvane
