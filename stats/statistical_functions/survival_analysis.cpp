#include "stats/statistical_functions/survival_analysis.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <tuple>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "app/log.h"
#include "stats/statistical_functions/category_codes.h"
#include "stats/statistical_functions/log_rank.h"
#include "stats/statistical_functions/log_rank_power.h"
#include "stats/statistical_functions/survival_summary.h"
#include "stats/statistical_functions/text_format.h"

namespace morvane {

namespace {

// Input the analysis cannot take, for a reason the user can act on: its message completes
// "Kaplan-Meier analysis failed: ".
class Refusal : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

std::string f2(double x) { return text::fixed(x, 2); }
std::string f5(double x) { return text::fixed(x, 5); }

// The kept rows in ascending order of time (so that every subset taken in row order is
// sorted too, and the curves and tests need not sort again). With a group column, `labels`
// holds the distinct group values in display order (ascending, those of the column's chosen
// order of categories first) and `group_of_row` each row's position among them.
struct SurvivalRows {
  size_t left_out = 0;  // time rows without a time, an event or (when given) a group
  std::vector<double> times;
  std::vector<bool> events;
  std::vector<Value> labels;
  std::vector<size_t> group_of_row;
};

// Numbers the distinct group values in order of first appearance.
class GroupNumbering {
 public:
  // The map's size before insertion is the next free number, and a value already present keeps its
  // old one: B, A, B are numbered 0, 1, 0.
  size_t number_of(Value v) {
    const auto [at, added] = numbers_.try_emplace(std::move(v), numbers_.size());
    return at->second;
  }
  // The values in ascending order, and the new position of each first-appearance number.
  std::pair<std::vector<Value>, std::vector<size_t>> sorted() const {
    // The map iterates in ascending order, so the number of labels gathered so far is the rank of
    // the current value. With B numbered 0 and A numbered 1, the labels become A, B and the
    // positions 1, 0.
    std::vector<Value> labels;
    std::vector<size_t> position(numbers_.size());
    for (const auto& [value, number] : numbers_) {
      position[number] = labels.size();
      labels.push_back(value);
    }
    return {std::move(labels), std::move(position)};
  }

 private:
  struct Less {
    // Two values of which neither is less than the other share one map entry, so `value_less` also
    // decides what counts as the same group.
    bool operator()(const Value& a, const Value& b) const { return value_less(a, b); }
  };
  std::map<Value, size_t, Less> numbers_;
};

SurvivalRows collect_rows(const Column& time, const Column& event, const Column* group) {
  if (!time.is_numeric()) throw Refusal("the times are not numbers.");
  if (!event.is_numeric())
    throw Refusal("the event column holds neither numbers nor true/false values; choose the value that marks an "
                  "event.");
  // The group column's position of each time row, where it holds a present value.
  std::vector<std::optional<size_t>> group_cell(time.size());
  if (group)
    for (const auto& [i, g] : align_by_label(time, *group))
      if (!group->is_missing(g)) group_cell[i] = g;

  struct Kept {
    double time;
    size_t time_row, event_row;
  };
  std::vector<Kept> kept;
  for (const auto& [i, e] : align_by_label(time, event))
    if (!time.is_missing(i) && !event.is_missing(e) && (!group || group_cell[i]))
      kept.push_back({time.number(i), i, e});
  if (kept.empty()) throw Refusal(group ? "no row has a time, an event and a group." : "no row has both a time and an event.");
  std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.time < b.time; });
  // A survival time runs from a start to an event or to the end of follow-up: a negative one
  // is a data error (most often an end date before its start date), not a time to estimate.
  if (kept.front().time < 0) {
    const auto negative = std::count_if(kept.begin(), kept.end(), [](const Kept& k) { return k.time < 0; });
    throw Refusal(fmt::format("{} {} a negative time (the smallest is {}). A survival time runs from the start to the "
                              "event or the end of follow-up and cannot be negative; a time computed from dates is "
                              "negative where the event or end date lies before the start date.",
                              negative, negative == 1 ? "row has" : "rows have", f2(kept.front().time)));
  }

  SurvivalRows rows;
  rows.left_out = time.size() - kept.size();
  GroupNumbering numbering;
  for (const Kept& k : kept) {
    rows.times.push_back(k.time);
    rows.events.push_back(event.number(k.event_row) != 0);
    if (group) rows.group_of_row.push_back(numbering.number_of(group->at(*group_cell[k.time_row])));
  }
  std::vector<size_t> position;
  std::tie(rows.labels, position) = numbering.sorted();
  if (group && !group->category_order().empty()) {
    // The groups of a chosen order of categories first, in that order.
    const std::vector<size_t> order = chosen_first(rows.labels, group->category_order());
    const std::vector<size_t> place = places_in(order);
    for (size_t& p : position) p = place[p];
    rows.labels = permuted(std::move(rows.labels), order);
  }
  for (size_t& g : rows.group_of_row) g = position[g];
  return rows;
}

// What the text says about one set of rows and its curve.
struct SurvivalFigures {
  size_t n = 0;
  int64_t events = 0;
  RestrictedMean mean;
  SurvivalQuantile median, first_quartile, third_quartile;
  double s_mean = 0, lower_mean = 0, upper_mean = 0;
};

// `tau` is the largest time of all rows, so that the groups' restricted means are comparable.
SurvivalFigures figures_of(const std::vector<bool>& events, const KaplanMeierCurve& curve, double tau) {
  SurvivalFigures f;
  f.n = events.size();
  f.events = std::count(events.begin(), events.end(), true);
  f.mean = restricted_mean(curve, tau);
  f.median = survival_quantile(curve, 0.5);
  f.first_quartile = survival_quantile(curve, 0.25);
  f.third_quartile = survival_quantile(curve, 0.75);
  // S from the step function, its band at the nearest timeline point.
  const size_t at_mean = curve.nearest_point(f.mean.mean);
  f.s_mean = curve.survival_at(f.mean.mean);
  f.lower_mean = curve.lower[at_mean], f.upper_mean = curve.upper[at_mean];
  return f;
}

std::string time_text(const std::optional<double>& t) { return t ? f2(*t) : "not reached"; }

std::string mean_label(const SurvivalFigures& f) { return "Restricted Mean Survival Time (up to " + f2(f.mean.tau) + ")"; }
std::string mean_text(const SurvivalFigures& f) {
  return f2(f.mean.mean) + " (SE: " + f2(f.mean.standard_error) + ")";
}
std::string median_text(const SurvivalFigures& f) {
  return time_text(f.median.time) + " (95% CI: " + time_text(f.median.lower) + "-" + time_text(f.median.upper) + ")";
}
std::string quartiles_text(const SurvivalFigures& f) {
  return time_text(f.first_quartile.time) + " (25% had the event), " + time_text(f.third_quartile.time) +
         " (75% had the event)";
}
std::string survival_text(double s, double lower, double upper) {
  return f2(s) + " (95% CI: " + f2(lower) + "-" + f2(upper) + ")";
}

// A curve without events stays at 1: it has no survival time to read.
const char* const kNoEvents = "No events were observed, so no survival time can be estimated.";

// The figures' lines, each after `head`.
std::vector<std::string> figure_lines(const std::string& head, const SurvivalFigures& f) {
  if (f.events == 0) return {head + kNoEvents};
  return {
      head + mean_label(f) + ": " + mean_text(f),
      head + "Median Survival Time: " + median_text(f),
      head + "Quartiles of Survival Time: " + quartiles_text(f),
      head + "Survival at Restricted Mean Time: " + survival_text(f.s_mean, f.lower_mean, f.upper_mean),
  };
}

std::vector<std::string> group_block(const std::string& group, const SurvivalFigures& f) {
  const std::string head = "Group: " + group + " - ";
  std::vector<std::string> lines{head + "Observations: " + std::to_string(f.n), head + "Events: " + std::to_string(f.events)};
  const auto figures = figure_lines(head, f);
  lines.insert(lines.end(), figures.begin(), figures.end());
  lines.push_back("------");
  return lines;
}

std::vector<std::string> overall_block(const SurvivalFigures& f) {
  std::vector<std::string> lines{"Overall: Observations: " + std::to_string(f.n), " Events: " + std::to_string(f.events)};
  const auto figures = figure_lines(" ", f);
  lines.insert(lines.end(), figures.begin(), figures.end());
  lines.push_back("------");
  return lines;
}

std::vector<std::string> pair_power_lines(const std::string& g1, const std::string& g2,
                                          const std::optional<LogRankPower>& power) {
  const std::string pair = g1 + " vs " + g2;
  if (!power) return {"Approximate power for log-rank " + pair + " could not be reliably computed."};
  std::vector<std::string> lines{"Approximate power (α=0.05) for log-rank " + pair + ": " +
                                 text::fixed(power->power, 3) + "."};
  if (power->advice) lines.push_back(*power->advice);
  return lines;
}

std::vector<std::string> global_power_lines(const std::optional<LogRankPower>& power) {
  if (!power) return {"Approximate power for the global log-rank test could not be reliably computed."};
  std::vector<std::string> lines{"Approximate global log-rank test power (α=0.05, two-sided): " +
                                 text::fixed(power->power, 3) + "."};
  if (power->advice) lines.push_back(*power->advice);
  return lines;
}

// "25%{what} by 27.00", or "fewer than 25%{what} by the end of follow-up" when the curve
// never got there.
std::string quartile_phrase(const std::string& share, const std::string& what, const SurvivalQuantile& q) {
  return q.time ? share + what + " by " + f2(*q.time) : "fewer than " + share + what + " by the end of follow-up";
}

// "3 rows with a missing time, event or group were left out.", or nothing when none was.
std::string left_out_text(const SurvivalRows& rows, bool grouped) {
  if (rows.left_out == 0) return {};
  return fmt::format("{} {} with a missing {} {} left out.", rows.left_out, rows.left_out == 1 ? "row" : "rows",
                     grouped ? "time, event or group" : "time or event", rows.left_out == 1 ? "was" : "were");
}

std::string overall_sentences(const SurvivalFigures& f, const std::string& left_out) {
  return fmt::format(
      "Overall, there were {} observations and {} events.{}{} The restricted mean survival time (up to {}) was {}, and the "
      "median survival time was {}; {}, and {}. The survival probability at the restricted mean time was {}.",
      f.n, f.events, left_out.empty() ? "" : " ", left_out, f2(f.mean.tau), mean_text(f), median_text(f),
      quartile_phrase("25%", " of the subjects had the event", f.first_quartile),
      quartile_phrase("75%", "", f.third_quartile), survival_text(f.s_mean, f.lower_mean, f.upper_mean));
}

std::string power_sentence(const std::optional<LogRankPower>& power) {
  if (!power) return " An approximate power estimate for the global log-rank test could not be computed reliably.";
  const std::string head = " The global log-rank test had an approximate power of " + f2(power->power) + " (α=0.05).";
  return power->advice ? head + " " + *power->advice : head;
}

// The rows of one group, in ascending order of time.
struct GroupRows {
  std::vector<double> times;
  std::vector<bool> events;
};

// One pass in row order is enough to keep each group's times ascending. The rows must come from a
// run with a group column, since every row's group position is looked up.
std::vector<GroupRows> split_groups(const SurvivalRows& rows) {
  std::vector<GroupRows> groups(rows.labels.size());
  for (size_t i = 0; i < rows.times.size(); ++i) {
    GroupRows& g = groups[rows.group_of_row[i]];
    g.times.push_back(rows.times[i]);
    g.events.push_back(rows.events[i]);
  }
  return groups;
}

// The log-rank test of the rows of the listed groups.
LogRank log_rank_of(const SurvivalRows& rows, const std::vector<size_t>& which) {
  // The largest size_t serves as the mark for an unlisted group, as no real slot can reach it.
  constexpr size_t kLeftOut = static_cast<size_t>(-1);
  // The test receives consecutive group numbers starting at 0, so the listed positions are
  // renumbered. For groups 0 and 2 out of three, the slots are 0, left out, 1, and rows of group 1
  // are skipped.
  std::vector<size_t> slot(rows.labels.size(), kLeftOut);
  for (size_t w = 0; w < which.size(); ++w) slot[which[w]] = w;
  std::vector<double> times;
  std::vector<bool> events;
  std::vector<size_t> index;
  for (size_t i = 0; i < rows.times.size(); ++i) {
    const size_t s = slot[rows.group_of_row[i]];
    if (s == kLeftOut) continue;
    times.push_back(rows.times[i]);
    events.push_back(rows.events[i]);
    index.push_back(s);
  }
  return log_rank_test(times, events, index, which.size());
}

struct GroupSection {
  size_t group_count = 0;  // distinct group values, fitted or not
  std::vector<std::string> lines;
  std::optional<LogRank> global;
  std::optional<LogRankPower> global_power;
  std::string no_test_reason;  // why there is no global test although there are groups
  std::string left_out;        // " Group C was left out of the log-rank test, ...": with a leading space
};

// "group C" / "groups C, D".
std::string groups_named(const SurvivalRows& rows, const std::vector<size_t>& which) {
  std::vector<std::string> names;
  for (size_t g : which) names.push_back(to_text(rows.labels[g]));
  return (names.size() == 1 ? "group " : "groups ") + text::comma_separated(names);
}

// Why a group adds nothing to a log-rank test: nobody in it is followed up to an event time, so
// it expects no events.
std::string no_information(size_t count) {
  return count == 1 ? "no information (none of its cases was still under observation at the time of any event)"
                    : "no information (none of their cases was still under observation at the time of any event)";
}

// Why a group that expects events still adds nothing a log-rank test can weigh.
std::string no_variance(size_t count) {
  return count == 1 ? "has nothing to compare (at every event time where its cases were under observation, either "
                      "they were the only ones under observation or every case under observation had the event)"
                    : "have nothing to compare (at every event time where their cases were under observation, "
                      "either they were the only ones under observation or every case under observation had the "
                      "event)";
}

// "group B carries no information (...)" or "group B has nothing to compare: ...", for a test
// without degrees of freedom; `name_of` maps the test's group indices to the rows' groups.
template <class NameOf>
std::string why_no_test(const SurvivalRows& rows, const LogRank& test, NameOf name_of) {
  const bool variance = !test.no_variance_groups.empty();
  std::vector<size_t> named;
  for (size_t g : variance ? test.no_variance_groups : test.uninformative_groups) named.push_back(name_of(g));
  const std::string who = groups_named(rows, named);
  if (variance) return who + " " + no_variance(named.size());
  return who + (named.size() == 1 ? " carries " : " carry ") + no_information(named.size());
}

GroupSection group_section(const SurvivalRows& rows, FittedCurves& curves) {
  const std::vector<GroupRows> groups = split_groups(rows);
  GroupSection section;
  section.group_count = groups.size();
  section.lines = {"Group Analysis:", std::string(31, '-')};
  for (size_t g = 0; g < groups.size(); ++g) {
    KaplanMeierCurve curve = fit_kaplan_meier(groups[g].times, groups[g].events, to_text(rows.labels[g]));
    if (curve.empty()) continue;
    const auto block = group_block(curve.label, figures_of(groups[g].events, curve, rows.times.back()));
    section.lines.insert(section.lines.end(), block.begin(), block.end());
    curves.push_back(std::move(curve));
  }
  if (groups.size() < 2) {
    section.lines.insert(section.lines.end(), {"Log-rank test p-value: -", std::string(7, '-')});
    return section;
  }
  for (size_t a = 0; a < groups.size(); ++a) {
    for (size_t b = a + 1; b < groups.size(); ++b) {
      const std::string g1 = to_text(rows.labels[a]), g2 = to_text(rows.labels[b]);
      const LogRank test = log_rank_of(rows, {a, b});
      if (test.df < 1) {
        section.lines.push_back("Log-rank " + g1 + " vs " + g2 + ": cannot be computed, as " +
                                why_no_test(rows, test, [&](size_t u) { return u == 0 ? a : b; }) + ".");
        continue;
      }
      section.lines.push_back("Log-rank " + g1 + " vs " + g2 + " p=" + f5(test.p_value));
      const auto n = static_cast<long long>(groups[a].times.size() + groups[b].times.size());
      const auto power = pair_power_lines(g1, g2, log_rank_power(test.chi_squared, n, is_significant(test.p_value)));
      section.lines.insert(section.lines.end(), power.begin(), power.end());
    }
  }
  std::vector<size_t> all(groups.size());
  for (size_t g = 0; g < all.size(); ++g) all[g] = g;
  const LogRank global = log_rank_of(rows, all);
  if (global.df < 1) {
    section.no_test_reason = global.no_variance_groups.empty()
                                 ? "only one group has cases under observation at the time of an event"
                                 : why_no_test(rows, global, [](size_t g) { return g; });
    section.lines.insert(section.lines.end(), {"Log-rank test p-value: -",
                                               "The log-rank test cannot be computed: " + section.no_test_reason + ".",
                                               std::string(7, '-')});
    return section;
  }
  section.global = global;
  if (const auto& out = global.uninformative_groups; !out.empty()) {
    std::string named = groups_named(rows, out);
    named[0] = 'G';
    section.lines.push_back(named + (out.size() == 1 ? " is left out of the log-rank test, as it carries "
                                                     : " are left out of the log-rank test, as they carry ") +
                            no_information(out.size()) + ".");
    section.left_out = " " + named + (out.size() == 1 ? " was left out of the log-rank test, as it carried "
                                                      : " were left out of the log-rank test, as they carried ") +
                       "no information.";
  }
  section.global_power = log_rank_power(section.global->chi_squared, static_cast<long long>(rows.times.size()),
                                         is_significant(section.global->p_value));
  section.lines.push_back("Log-rank test p-value: " + f5(section.global->p_value));
  const auto power = global_power_lines(section.global_power);
  section.lines.insert(section.lines.end(), power.begin(), power.end());
  section.lines.push_back(std::string(7, '-'));
  return section;
}

SurvivalResult analyse(const Column& time, const Column& event, const Column* group) {
  const SurvivalRows rows = collect_rows(time, event, group);
  if (std::none_of(rows.events.begin(), rows.events.end(), [](bool e) { return e; }))
    return failure<SurvivalResult>("Kaplan-Meier analysis failed: no events were observed, every time is censored.");
  FittedCurves curves;
  std::vector<std::string> lines{"Kaplan-Meier Survival Analysis:", std::string(31, '-')};
  const std::string left_out = left_out_text(rows, group != nullptr);
  if (!left_out.empty()) lines.push_back(left_out);
  std::optional<GroupSection> section;
  if (group) {
    section = group_section(rows, curves);
    lines.insert(lines.end(), section->lines.begin(), section->lines.end());
  }
  curves.push_back(fit_kaplan_meier(rows.times, rows.events, kOverallCurveLabel));
  const SurvivalFigures overall = figures_of(rows.events, curves.back(), rows.times.back());
  const auto block = overall_block(overall);
  lines.insert(lines.end(), block.begin(), block.end());

  SurvivalResult result;
  result.success = true;
  result.result_text = text::text_from_lines(lines);
  if (section && section->global) {
    result.report_text = fmt::format(
        "Kaplan-Meier survival analysis was conducted with {} groups. The log-rank test resulted in a p-value of {}, "
        "indicating {} significant difference between the survival distributions.{} {}{}",
        section->group_count, f5(section->global->p_value), section->global->p_value < 0.05 ? "a" : "no",
        section->left_out,
        overall_sentences(overall, left_out), power_sentence(section->global_power));
    result.decide(section->global->p_value);
    result.numbers.set_statistic("chi2", section->global->chi_squared, {section->global->df});
    result.numbers.n = static_cast<long long>(rows.times.size());
  } else if (section && !section->no_test_reason.empty()) {
    result.report_text = fmt::format(
        "Kaplan-Meier survival analysis was conducted with {} groups. The log-rank test could not be computed, as {}. "
        "{}",
        section->group_count, section->no_test_reason, overall_sentences(overall, left_out));
    result.significant = false;
  } else {
    result.report_text = "Kaplan-Meier survival analysis was conducted with a single group. " +
                         overall_sentences(overall, left_out) +
                         " Power calculations for the log-rank test are not applicable because only one group was "
                         "analyzed.";
    result.significant = false;
  }
  result.fitted_curves = std::move(curves);
  return result;
}

SurvivalResult guarded(const Column& time, const Column& event, const Column* group) {
  try {
    return analyse(time, event, group);
  } catch (const Refusal& e) {
    return failure<SurvivalResult>(std::string("Kaplan-Meier analysis failed: ") + e.what());
  } catch (const std::exception& e) {
    log::error("kaplan_meier_analysis", e.what());
    return failure<SurvivalResult>("An unexpected error occurred.");
  }
}

}  // namespace

SurvivalResult kaplan_meier_analysis(const Column& time, const Column& event) {
  return guarded(time, event, nullptr);
}

SurvivalResult kaplan_meier_analysis(const Column& time, const Column& event, const Column& group) {
  return guarded(time, event, &group);
}

}  // namespace morvane
