// The compact quick statistics: results kept as their numbers give, when built again, the
// very texts, tables and figures of the analyses built at once; the store and the battery
// keep a bounded number of bytes per result; the pairs are found by their place.

#include <gtest/gtest.h>
#include <malloc.h>

#include <fmt/format.h>

#include <random>
#include <set>

#include "analysis/battery_estimate.h"
#include "analysis/quick_battery.h"
#include "analysis/workers.h"
#include "data/fileloader.h"

using namespace morvane;

namespace {

const std::string kSample = std::string(MORVANE_FIXTURES) + "/../../examples/sample.csv";

// Described once and shared by the tests below. They get the same Statvar objects each time, which
// `place_of` and the comparison of `v1` rely on, so a test that adds variables works on a copy of
// the list.
const std::vector<StatvarPtr>& sample_variables() {
  static const auto variables = describe_variables(FileLoader().load(kSample), 300).variables;
  return variables;
}

// Looks for the same object, not for equal content. A variable that is not in the list gives
// `variables.size()`, which is no valid place.
size_t place_of(const std::vector<StatvarPtr>& variables, const StatvarPtr& v) {
  return static_cast<size_t>(std::find(variables.begin(), variables.end(), v) - variables.begin());
}

// Serves rows of one group and rows of a pair of groups: the `requires` test picks the branch at
// compile time, so each row type needs only the fields it has.
template <class Row>
std::string rows_text(const std::vector<Row>& rows) {
  std::string out;
  for (const auto& r : rows) {
    if constexpr (requires { r.group; }) out += to_text(r.group);
    else out += to_text(r.first) + "," + to_text(r.second);
    // fmt writes a double with the fewest digits that read back as the same value, so equal texts
    // mean equal numbers. Two NaN statistics also count as equal, which `==` would deny.
    out += fmt::format("|{}|{}|{}|{}|{}|{};", r.n, r.mean, r.sd, r.se, r.ci_low, r.ci_high);
  }
  return out;
}

// The variant's index comes first, so empty lists of two different row types still give different
// texts, and "none" keeps an absent table apart from an empty one.
std::string group_text(const std::optional<GroupStatisticsRows>& rows) {
  if (!rows) return "none";
  return std::to_string(rows->index()) + std::visit([](const auto& r) { return rows_text(r); }, *rows);
}

// Everything a card, an export or the JSON output reads of an analysis.
void expect_same_analysis(const StatAnalysis& later, const StatAnalysis& at_once, bool with_figure) {
  SCOPED_TRACE(at_once.test.value_or("") + " " + at_once.result_text.substr(0, 40));
  EXPECT_EQ(later.test, at_once.test);
  EXPECT_EQ(later.success, at_once.success);
  EXPECT_EQ(later.result_text, at_once.result_text);
  EXPECT_EQ(later.report_text, at_once.report_text);
  // Numbers are compared without a tolerance: an analysis built again must give the very values of
  // the first one. An optional equals another when both are empty or both hold the same value.
  EXPECT_EQ(later.sig_p, at_once.sig_p);
  EXPECT_EQ(later.p_value, at_once.p_value);
  EXPECT_EQ(later.q_value, at_once.q_value);
  EXPECT_EQ(later.q_tests, at_once.q_tests);
  EXPECT_EQ(later.fig_type, at_once.fig_type);
  // Compares pointers: the analysis must refer to the same variable object, not to a copy of it.
  EXPECT_EQ(later.v1, at_once.v1);
  EXPECT_EQ(later.contingency_table, at_once.contingency_table);
  EXPECT_EQ(later.pairwise_table, at_once.pairwise_table);
  EXPECT_EQ(later.pairwise_test, at_once.pairwise_test);
  EXPECT_EQ(group_text(later.group_statistics), group_text(at_once.group_statistics));
  if (with_figure) {
    // Leaves this helper before a missing figure is dereferenced; the calling test goes on with
    // its next result.
    ASSERT_TRUE(later.figure && at_once.figure);
    EXPECT_EQ(later.figure->dump(), at_once.figure->dump());
  } else {
    EXPECT_FALSE(later.figure);
  }
}

// Bytes the heap hands out now, small and mapped blocks alike.
size_t heap_in_use() {
  // mallinfo2 reports in size_t, where the older mallinfo has int fields that overflow on large
  // heaps. Large blocks that malloc maps on their own are counted in `hblkhd` and not in
  // `uordblks`, hence the sum.
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

}  // namespace

TEST(QuickResults, AnalysesBuiltAgainFromTheirNumbersAreThoseBuiltAtOnceForEveryTest) {
  const auto& variables = sample_variables();
  const AnalysisRun at_once = quick_statistics(variables, 800, WorkerControl{nullptr, nullptr, 2});
  std::set<std::string> tests;
  // Needs the same variable list as `place_of` below, since a stored result names its variables
  // only by their places in it, and the same width of 800, or the figures would differ.
  QuickResults kept(variables, 800);
  for (const auto& a : at_once.analyses) {
    tests.insert(*a->test);
    kept.add(static_cast<uint32_t>(place_of(variables, a->v1)),
             static_cast<uint32_t>(place_of(variables, std::get<StatvarPtr>(*a->v2))), *a);
  }
  // Comes after the last `add`, because a q-value depends on all the p-values together.
  kept.assign_q_values();
  // Guards the loop below: if the sample stopped reaching one of the seven tests, that test would
  // go uncompared without notice.
  EXPECT_EQ(tests.size(), 7u) << "the sample runs every test of the automatic choice";
  ASSERT_EQ(kept.size(), at_once.analyses.size());
  for (size_t k = 0; k < kept.size(); ++k) {
    expect_same_analysis(*kept.analysis_without_figure(k), *at_once.analyses[k], false);
    expect_same_analysis(*kept.analysis(k), *at_once.analyses[k], true);
  }
  // The second request is served by the cache.
  EXPECT_EQ(kept.analysis(3), kept.analysis(3));
}

TEST(QuickResults, TheBatteryKeepsWhatTheWholeRunKeepsAndRemovesByPair) {
  const auto& variables = sample_variables();
  // The two runs get different WorkerControl numbers, 1 here and 3 below, and still have to agree
  // result by result and in the same order.
  const AnalysisRun at_once = quick_statistics(variables, 800, WorkerControl{nullptr, nullptr, 1});
  ProgressQueue queue;
  QuickRun run = quick_battery(variables, QuickPairs(variables), 800, WorkerControl{&queue, nullptr, 3});
  // One take after the run yields the full count. Failed pairs are counted as well, since the
  // total is that of all pairs.
  EXPECT_EQ(queue.take(), static_cast<int>(QuickPairs(variables).size()));
  EXPECT_FALSE(run.stopped);
  EXPECT_EQ(run.failed, at_once.failed);
  ASSERT_EQ(run.results.size(), at_once.analyses.size());
  EXPECT_EQ(run.results.q_tests(), at_once.analyses.front()->q_tests);
  for (size_t k = 0; k < run.results.size(); ++k) {
    const QuickResult& r = run.results[k];
    EXPECT_EQ(quick_test_name(r.test), at_once.analyses[k]->test);
    EXPECT_EQ(r.q_value, at_once.analyses[k]->q_value);
    expect_same_analysis(*run.results.analysis(k), *at_once.analyses[k], true);
  }
  // After a removal the places move up, and each pair still finds its own analysis.
  run.results.erase(0);
  // The loop above has already asked for the analysis at place 0, so an analysis remembered by
  // place instead of by pair would come back here as the wrong one.
  expect_same_analysis(*run.results.analysis(0), *at_once.analyses[1], true);
}

// What the session does to the store when a variable's data change and the change is undone,
// when a result is removed during a run, and when the run's q-values arrive.
TEST(QuickResults, TakenResultsMergeBackInPairOrderWithTheirAnalysesAndQValues) {
  const auto& variables = sample_variables();
  QuickRun run = quick_battery(variables, QuickPairs(variables), 800, WorkerControl{nullptr, nullptr, 2});
  const QuickResults& all = run.results;
  // The store is taken apart below while `all` stays as the run left it, to serve as the source of
  // the q-values at the end.
  QuickResults store = all.copy();
  // Runs at once and records the state before any change. Holding the pointers keeps the analyses
  // alive, so the comparison after the merge cannot be met by a new object at a reused address.
  const auto before = [&] {
    std::vector<std::pair<uint64_t, StatAnalysisPtr>> out;
    for (size_t k = 0; k < store.size(); ++k) out.emplace_back(store[k].pair(), store.analysis(k));
    return out;
  }();
  // Every result is found by its pair, and by its analysis.
  for (size_t k = 0; k < store.size(); ++k) {
    EXPECT_EQ(store.find(store[k].pair()), k);
    EXPECT_EQ(store.find(*store.analysis(k)), k);
  }
  const uint32_t place = store[3].second;
  // Marked before the removal and itself among the results taken, since `place` is its second
  // variable. The mark therefore has to travel out with the result and back.
  const StatAnalysisPtr edited = store.keep(3);
  TakenQuickResults taken = store.take_involving(place);
  ASSERT_FALSE(taken.empty());
  for (size_t k = 0; k < store.size(); ++k) EXPECT_TRUE(store[k].first != place && store[k].second != place);
  // Nothing is lost or doubled: what stays and what was taken add up to the whole.
  EXPECT_EQ(store.size() + taken.results.size(), before.size());
  EXPECT_FALSE(store.find(*edited));

  store.merge(taken);
  ASSERT_EQ(store.size(), before.size());
  // The k-th result must again be the k-th of before, so merging has to sort the taken results in
  // among the others and not append them.
  for (size_t k = 0; k < store.size(); ++k) {
    EXPECT_EQ(store[k].pair(), before[k].first);
    EXPECT_EQ(store.analysis(k), before[k].second) << "the same analysis object comes back";
  }
  EXPECT_TRUE(store.is_kept(3));

  // A result removed meanwhile keeps the others' q-values from the run that tested it too.
  QuickResults unadjusted(variables, 800);
  for (size_t k = 0; k < all.size(); ++k) {
    QuickResult r = all[k];
    // NaN stands for a q-value not yet assigned. It equals nothing, itself included, so the
    // comparison at the end fails for any result that was not given its value.
    r.q_value = std::numeric_limits<double>::quiet_NaN();
    unadjusted.add(r);
  }
  unadjusted.erase(1);
  unadjusted.take_q_values(all);
  // The count stays that of the full run although one result is gone, because the q-values were
  // adjusted for that many tests.
  EXPECT_EQ(unadjusted.q_tests(), all.q_tests());
  // With result 1 erased, place 0 matches place 0 of the full run, place 1 matches 2 and place 2
  // matches 3. Values copied by place would be off by one from there on.
  for (size_t k = 0; k < unadjusted.size(); ++k)
    EXPECT_EQ(unadjusted[k].q_value, all[k < 1 ? k : k + 1].q_value);
}

TEST(QuickResults, AStopKeepsTheFinishedPrefix) {
  const auto& variables = sample_variables();
  StopRequest stop;
  // Requested before the run begins, so the finished prefix is empty whatever the timing of the
  // workers.
  stop.request();
  const QuickRun run = quick_battery(variables, QuickPairs(variables), 800, WorkerControl{nullptr, &stop, 2});
  EXPECT_TRUE(run.stopped);
  EXPECT_TRUE(run.results.empty());
}

TEST(QuickResults, EachStoredResultTakesAFewBytesAndTheBatteryKeepsOnlyACacheWhole) {
  const auto& variables = sample_variables();
  const QuickPairs pairs(variables);
  StatAnalysis analysis({variables[pairs.at(0).first], variables[pairs.at(0).second]});
  ASSERT_TRUE(analysis.compile(800, 0.6));

  QuickResults store(variables, 800);
  const size_t before = heap_in_use();
  constexpr uint32_t kResults = 200'000;
  // One compiled analysis is added again and again under the places (0, 1) to (0, 9). The store
  // takes repeated pairs, and only the memory matters here.
  for (uint32_t k = 0; k < kResults; ++k) store.add(0, 1 + k % 9, analysis);
  EXPECT_LE(heap_in_use() - before, kResults * 2 * sizeof(QuickResult)) << "a vector doubling its room at most";

  // 60 continuous variables of 40 rows: 1,770 correlations, each with a 40-point scatter plot.
  std::mt19937_64 draw(3);
  std::normal_distribution<double> normal;
  std::vector<StatvarPtr> wide;
  for (int c = 0; c < 60; ++c) {
    std::vector<double> values(40);
    for (double& x : values) x = normal(draw);
    wide.push_back(std::make_shared<Statvar>(Value(fmt::format("x{}", c)), Column::from_doubles(values)));
    wide.back()->generate_descriptives();
  }
  // Takes the second reading while `run` is still alive, as locals are destroyed after the return
  // value is computed. The difference is thus what a finished run keeps, not what it used on the
  // way.
  const auto kept_bytes = [&](uint64_t pairs) {
    const size_t start = heap_in_use();
    const QuickRun run = quick_battery(wide, QuickPairs(wide, {}, pairs), 800, WorkerControl{nullptr, nullptr, 2});
    // Also guards the sizes asked for: there are 1,770 pairs, so this fails if `kCached` grows
    // beyond 590 and three times as many no longer exist.
    EXPECT_EQ(run.results.size() + run.failed.size(), pairs);
    return heap_in_use() - start;
  };
  const size_t cached_only = kept_bytes(QuickResults::kCached);
  // This run has 2 * kCached results more than the first. Each may cost twice its size, for a
  // vector with spare room, and 64 KiB is left for the heap's own variation.
  const size_t three_times = kept_bytes(3 * QuickResults::kCached);
  // Beyond the cache a result adds its numbers, not its texts and figure (kilobytes each).
  EXPECT_LE(three_times, cached_only + 2 * QuickResults::kCached * 2 * sizeof(QuickResult) + 64 * 1024);
}

// A variable left with one value (a filter on sex keeps one sex) has nothing to compare: the
// battery leaves it out instead of listing a failed test for each of its pairs.
TEST(QuickPairs, AVariableOfASingleValueIsNotPaired) {
  auto variables = sample_variables();
  std::vector<StatvarPtr> with_constant = variables;
  // One constant of text and one of numbers, as both kinds have to be left out.
  auto constant = std::make_shared<Statvar>(Value("only_female"),
                                            Column::from_texts(std::vector<std::string>(120, "female")));
  constant->generate_descriptives();
  auto one_number = std::make_shared<Statvar>(Value("dose_all_5"), Column::from_doubles(std::vector<double>(120, 5.0)));
  one_number->generate_descriptives();
  // Appended at the end, so the sample's variables keep their places and the two runs can be
  // compared directly.
  with_constant.push_back(constant);
  with_constant.push_back(one_number);
  EXPECT_FALSE(quick_usable(*constant));
  EXPECT_FALSE(quick_usable(*one_number));
  const QuickRun run = quick_battery(with_constant, QuickPairs(with_constant), 800, WorkerControl{nullptr, nullptr, 2});
  const QuickRun plain = quick_battery(variables, QuickPairs(variables), 800, WorkerControl{nullptr, nullptr, 2});
  EXPECT_EQ(run.results.size(), plain.results.size());
  EXPECT_EQ(run.failed, plain.failed);
  EXPECT_EQ(quick_statistics(with_constant, 800).failed, plain.failed);
}

TEST(QuickPairs, PairsAreFoundByTheirPlaceAmongTheChosenUsableVariables) {
  std::vector<StatvarPtr> variables;
  for (const std::string& type : {kContinuous, kLabel, kBinary, kCategorical, kDatetime, kContinuous, kBinary}) {
    // The name is the type followed by the place, such as "continuous0" and "binary6", which the
    // name lookup below uses. Two different values keep the variables from being left out as
    // constant.
    variables.push_back(std::make_shared<Statvar>(Value(type + std::to_string(variables.size())),
                                                  Column::from_doubles({1, 2})));
    variables.back()->type = type;
  }
  // The expected pairs from a plain double loop, smaller place first and in the order of the
  // chosen places; `QuickPairs` has to compute the same pair directly from its number k.
  const auto listed = [&](const std::vector<uint32_t>& chosen) {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    std::vector<uint32_t> usable;
    for (uint32_t p : chosen)
      if (quick_usable(*variables[p])) usable.push_back(p);
    for (size_t i = 0; i < usable.size(); ++i)
      for (size_t j = i + 1; j < usable.size(); ++j) out.emplace_back(usable[i], usable[j]);
    return out;
  };
  const auto found = [](const QuickPairs& pairs) {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (uint64_t k = 0; k < pairs.size(); ++k) out.push_back(pairs.at(k));
    return out;
  };
  EXPECT_EQ(found(QuickPairs(variables)), listed({0, 1, 2, 3, 4, 5, 6}));  // 5 usable: 10 pairs
  // `listed` asks `quick_usable` too, so a mistake there would go unseen in the comparison above.
  // The fixed count catches it: 5 * 4 / 2 = 10.
  EXPECT_EQ(QuickPairs(variables).size(), 10u);
  EXPECT_EQ(found(QuickPairs(variables, {1, 3, 5, 6})), listed({1, 3, 5, 6}));
  auto first_four = listed({0, 1, 2, 3, 4, 5, 6});
  first_four.resize(4);
  // A limit cuts the list off after its first pairs and does not change their order.
  EXPECT_EQ(found(QuickPairs(variables, {}, 4)), first_four);
  EXPECT_EQ(QuickPairs(variables, {2}).size(), 0u);

  EXPECT_EQ(pair_count(0), 0u);
  EXPECT_EQ(pair_count(1), 0u);
  // 2829 * 2828 / 2 = 4,000,206.
  EXPECT_EQ(pair_count(2829), 4'000'206u);  // the wide survey table

  // Places come back in ascending order and a name given twice counts once.
  EXPECT_EQ(places_of(variables, {"binary6", "continuous0", "binary6"}), (std::vector<uint32_t>{0, 6}));
  try {
    places_of(variables, {"continuous0", "nope", "also"});
    // Reached only if nothing was thrown. The message must list all the unknown names in the order
    // given, without the known one.
    FAIL() << "unknown names must be refused";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Unknown variables: nope, also");
  }
}

TEST(BatteryEstimate, TheTimeScalesWithThePairsAndThreadsAndReadsInMinutesAndHours) {
  // 4,000,206 pairs at 0.8 ms on 14 threads: 228.6 s, about 4 minutes.
  EXPECT_DOUBLE_EQ(battery_seconds(4'000'206, 0.0008, 14), 4'000'206 * 0.0008 / 14);
  EXPECT_DOUBLE_EQ(battery_seconds(1000, 0.01, 0), 10.0);  // no threads counts as one
  EXPECT_EQ(duration_text(battery_seconds(4'000'206, 0.0008, 14)), "about 4 minutes");
  EXPECT_EQ(duration_text(0), "less than a minute");
  EXPECT_EQ(duration_text(29.9), "less than a minute");
  // Half a minute rounds up: 30 s is 0.5 minutes and gives 1, and 90 s is 1.5 and gives 2.
  EXPECT_EQ(duration_text(30), "about 1 minute");
  EXPECT_EQ(duration_text(89), "about 1 minute");
  EXPECT_EQ(duration_text(90), "about 2 minutes");
  EXPECT_EQ(duration_text(59 * 60 + 29), "about 59 minutes");
  // The minutes are rounded before they are split into hours: 59.5 becomes 60 and reads as 1 hour,
  // never as 60 minutes. Minutes of zero are left out, and 1 takes the singular.
  EXPECT_EQ(duration_text(59 * 60 + 30), "about 1 hour");
  EXPECT_EQ(duration_text(61 * 60), "about 1 hour 1 minute");
  EXPECT_EQ(duration_text(125 * 60), "about 2 hours 5 minutes");
  EXPECT_EQ(duration_text(3 * 3600), "about 3 hours");

  const auto& variables = sample_variables();
  const QuickPairs pairs(variables);
  // The measured time depends on the machine, so only its sign can be checked.
  EXPECT_GT(measure_seconds_per_pair(variables, pairs, 800, 5), 0.0);
  // A single variable forms no pair, so there is nothing to time and the answer is 0.
  EXPECT_EQ(measure_seconds_per_pair(variables, QuickPairs(variables, {0}), 800), 0.0);
}
