#include "stats/statistical_functions/survival_analysis.h"

#include <cmath>
#include <map>

#include <gtest/gtest.h>

#include "base_reference.h"
#include "stats/statistical_functions/kaplan_meier.h"
#include "stats/statistical_functions/log_rank.h"
#include "test_paired_survival_text.h"
#include "text_lines.h"

namespace morvane {
namespace {

using testing::f2;
using testing::Record;

struct SurvivalSet {
  std::string group_kind;  // none, int or text
  Column time, event, group;
  std::vector<Record> points, blocks, pairs;
  std::optional<Record> global;
};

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
    for (const Record& r : testing::read_records("survival_reference.txt")) {
      SurvivalSet& s = out[r.words.at(1)];
      const std::string& key = r.key();
      if (key == "data") s.group_kind = r.words.at(2);
      else if (key == "time") s.time = Column::from_doubles(r.numbers_from(2));
      else if (key == "event") s.event = Column::from_doubles(r.numbers_from(2));
      else if (key == "group") s.group = group_column(s.group_kind, {r.words.begin() + 2, r.words.end()});
      else if (key == "point") s.points.push_back(r);
      else if (key == "block") s.blocks.push_back(r);
      else if (key == "pair") s.pairs.push_back(r);
      else if (key == "global") s.global = r;
    }
    return out;
  }();
  return all;
}

SurvivalResult run(const SurvivalSet& s) {
  return s.group_kind == "none" ? kaplan_meier_analysis(s.time, s.event)
                                : kaplan_meier_analysis(s.time, s.event, s.group);
}

// The texts of one block record: n, events, mean, SD, median, 25th, 75th percentile, S at
// the mean with its band, S at the median with its band.
struct BlockTexts {
  std::string n, events, mean, median, at_mean, at_median;
};

BlockTexts block_texts(const Record& b) {
  const auto survival = [&](size_t i) {
    return f2(b.number(i)) + " (95% CI: " + f2(b.number(i + 1)) + "-" + f2(b.number(i + 2)) + ")";
  };
  return {b.words.at(3),
          b.words.at(4),
          f2(b.number(5)) + " ± " + f2(b.number(6)),
          f2(b.number(7)) + " (IQR: " + f2(b.number(8)) + "-" + f2(b.number(9)) + ")",
          survival(10),
          survival(13)};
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
  if (s.group_kind != "none") {
    lines.insert(lines.end(), {"Group Analysis:", std::string(31, '-')});
    for (const Record& b : s.blocks) {
      if (b.words.at(2) == "KM_estimate") continue;
      const BlockTexts t = block_texts(b);
      const std::string head = "Group: " + b.words.at(2) + " - ";
      lines.insert(lines.end(), {head + "Observations: " + t.n, head + "Events: " + t.events,
                                 head + "Mean Time: " + t.mean, head + "Median Time: " + t.median,
                                 head + "Survival at Mean Time: " + t.at_mean,
                                 head + "Survival at Median Time: " + t.at_median, "------"});
    }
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
  const BlockTexts t = block_texts(s.blocks.back());
  lines.insert(lines.end(), {"Overall: Observations: " + t.n, " Events: " + t.events, " Mean Time: " + t.mean,
                             " Median Time: " + t.median, " Survival at Mean Time: " + t.at_mean,
                             " Survival at Median Time: " + t.at_median, "------"});
  return lines;
}

std::string expected_report(const SurvivalSet& s) {
  const BlockTexts t = block_texts(s.blocks.back());
  const std::string overall = "Overall, there were " + t.n + " observations and " + t.events +
                              " events. The mean survival time was " + t.mean + ", and the median survival time was " +
                              t.median + ". The survival probability at the mean time was " + t.at_mean +
                              ", and at the median time was " + t.at_median + ".";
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
                     "p-value of {:.5f}, indicating whether there is a significant difference between survival "
                     "distributions. {}{}",
                     g.words.at(2), g.number(4), overall, power);
}

TEST(KaplanMeierAnalysis, TextsAgreeWithStatsmodels) {
  for (const auto& [name, s] : sets()) {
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
    SCOPED_TRACE(name);
    const SurvivalResult result = run(s);
    ASSERT_TRUE(result.fitted_curves);
    const FittedCurves& curves = *result.fitted_curves;
    // Map order: the groups ascending, then the overall curve.
    std::vector<std::string> labels;
    for (const Record& b : s.blocks) labels.push_back(b.words.at(2));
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

TEST(LogRank, AgreesWithSurvdiff) {
  // The global test of every set with groups, read back through the analysis' p-value line
  // would hide the statistic: test the statistic directly on the two-group set.
  const SurvivalSet& s = sets().at("two_groups");
  std::vector<double> times = s.time.numbers();
  std::vector<bool> events;
  std::vector<size_t> group;
  for (size_t i = 0; i < times.size(); ++i) {
    events.push_back(s.event.number(i) != 0);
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
  EXPECT_DOUBLE_EQ(c.survival[3], 0.75 * 0.5);
  EXPECT_DOUBLE_EQ(c.survival_at(4.5), 0.375);
  EXPECT_DOUBLE_EQ(c.survival_at(0.5), 1.0);
}

TEST(KaplanMeier, BandWhereSurvivalIsOneOrZero) {
  // Everyone fails: S falls to 0 at the last time; before the first event S = 1.
  const std::vector<double> times{1, 2, 3};
  const KaplanMeierCurve c = fit_kaplan_meier(times, {true, true, true}, "x");
  EXPECT_EQ(c.lower.front(), 1);
  EXPECT_EQ(c.upper.front(), 1);
  EXPECT_EQ(c.survival.back(), 0);
  EXPECT_EQ(c.lower.back(), 0);
  EXPECT_EQ(c.upper.back(), 0);
  // Nearest points: 1.5 lies halfway between 1 and 2 and takes the later one.
  EXPECT_EQ(c.nearest_point(1.5), 2u);
  EXPECT_EQ(c.nearest_point(1.4), 1u);
  EXPECT_EQ(c.nearest_point(99), 3u);
}

TEST(KaplanMeierAnalysis, BadInputFailsWithTheGuardText) {
  const Column events = Column::from_doubles({1, 0, 1});
  const auto failed = [](const SurvivalResult& r) {
    return !r.success && r.result_text == "An unexpected error occurred." && !r.fitted_curves && !r.significant;
  };
  EXPECT_TRUE(failed(kaplan_meier_analysis(Column::from_doubles({1, -2, 3}), events)));
  EXPECT_TRUE(failed(kaplan_meier_analysis(Column::from_texts({"a", "b", "c"}), events)));
  EXPECT_TRUE(failed(kaplan_meier_analysis(Column::from_doubles({NAN, NAN, NAN}), events)));
  EXPECT_TRUE(failed(kaplan_meier_analysis(Column::from_doubles({1, 2, 3}), Column::from_texts({"y", "n", "y"}))));
}

}  // namespace
}  // namespace morvane
