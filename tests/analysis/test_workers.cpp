// The shared workers: order, progress tokens, stopping, failures, reproducible draws, and
// the failure contract of an analysis run.

#include "analysis/workers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/failure_log.h"
#include "app/global_settings.h"
#include "data/classify.h"
#include "data/fileloader.h"
#include "stats/statistical_functions/random_source.h"

using namespace morvane;

namespace {

const std::string kSample = std::string(MORVANE_FIXTURES) + "/../../examples/sample.csv";

std::vector<StatvarPtr> described_sample() {
  return describe_variables(FileLoader().load(kSample), 300).variables;
}

// What a reader of the results sees: test, texts and significance, in order.
std::vector<std::string> transcript(const AnalysisRun& run) {
  // Failures are added after all analyses, so two equal transcripts also mean the same failures in
  // the same order.
  std::vector<std::string> out;
  for (const auto& a : run.analyses)
    out.push_back(a->test.value_or("") + "|" + a->result_text + "|" + a->report_text.value_or(""));
  out.insert(out.end(), run.failed.begin(), run.failed.end());
  return out;
}

// Taking the tokens also empties the queue: the same queue gives the describing steps first and
// then only those of the statistics.
int tokens(ProgressQueue& queue) { return queue.take(); }

}  // namespace

TEST(Workers, DescribeAndQuickKeepTheirOrderAndCountTheirStepsOnOneAndFourThreads) {
  // Loaded once, outside the loop, so both runs start from the same table and differ in the number
  // of threads alone.
  const Table table = FileLoader().load(kSample);
  std::vector<std::vector<std::string>> transcripts;
  for (unsigned threads : {1u, 4u}) {
    ProgressQueue queue;
    const WorkerControl control{&queue, nullptr, threads};
    const DescribedVariables described = describe_variables(table, 300, control);
    EXPECT_EQ(tokens(queue), static_cast<int>(described.variables.size()));
    EXPECT_FALSE(described.stopped);

    // Every pair of usable variables is tested once, 9 x 8 / 2 = 36, and a pair that fails still
    // counts as a step.
    const AnalysisRun quick = quick_statistics(described.variables, 800, control);
    EXPECT_EQ(tokens(queue), 36);  // 9 usable variables of 11 (a date and an identifier)
    EXPECT_EQ(quick.analyses.size() + quick.failed.size(), 36u);
    EXPECT_FALSE(quick.stopped);
    transcripts.push_back(transcript(quick));
  }
  // Bootstrap intervals included: the same table gives the same texts on any number of threads.
  EXPECT_EQ(transcripts[0], transcripts[1]);
}

TEST(Workers, AStopHalfwayReturnsTheFinishedPrefix) {
  const auto variables = described_sample();
  StopRequest stop;
  std::vector<StatAnalysisPtr> delivered;
  // The callback gets each finished analysis and asks for the stop at the third. On one thread no
  // other analysis is under way at that moment, so exactly three come back.
  const AnalysisRun run = quick_statistics(variables, 800, WorkerControl{nullptr, &stop, 1}, [&](const auto& a) {
    delivered.push_back(a);
    if (delivered.size() == 3) stop.request();
  });
  EXPECT_TRUE(run.stopped);
  ASSERT_EQ(run.analyses.size(), 3u);
  // What was handed to the callback and what the run returns must be the same analyses in the same
  // order.
  EXPECT_EQ(run.analyses, delivered);

  const AnalysisRun whole = quick_statistics(variables, 800, WorkerControl{nullptr, nullptr, 1});
  // The finished part equals the start of an uninterrupted run, so stopping early does not change
  // the results that were already there.
  for (size_t k = 0; k < 3; ++k) EXPECT_EQ(run.analyses[k]->result_text, whole.analyses[k]->result_text);
}

TEST(Workers, ChosenTestsRunEveryCombinationSkipSelfPairsAndCollectFailures) {
  auto x = std::make_shared<Statvar>(std::string("x"), Column::from_doubles({1, 2, 3, 4, 5, 6, 7, 8}));
  auto y = std::make_shared<Statvar>(std::string("y"), Column::from_doubles({2, 1, 4, 3, 6, 5, 8, 7}));
  // A constant column has no variance, so its correlation is undefined; it provides the failing
  // combinations.
  auto flat = std::make_shared<Statvar>(std::string("flat"), Column::from_doubles({3, 3, 3, 3, 3, 3, 3, 3}));
  for (const auto& v : {x, y, flat}) v->generate_descriptives();

  // With the empty list dropped there are 2 x 3 = 6 combinations: (x, x), (x, flat), (x, y), (y,
  // x), (y, flat) and (y, y). Indexes 1 and 3 below are the second and the fourth of these.
  const std::vector<std::vector<AnalysisItem>> lists{{x, y}, {}, {x, flat, y}};
  const auto combinations = test_combinations(lists);
  ASSERT_EQ(combinations.size(), 6u);  // the empty list is dropped; the first list varies slowest
  EXPECT_EQ(std::get<StatvarPtr>(combinations[1][1]), flat);
  EXPECT_EQ(std::get<StatvarPtr>(combinations[3][0]), y);

  ProgressQueue queue;
  const AnalysisRun run = run_chosen_tests("Pearson Correlation Test", lists, 600, 0.6, WorkerControl{&queue, nullptr, 2});
  // Skipped and failed combinations give a token too, so the progress reaches its total.
  EXPECT_EQ(tokens(queue), 6);
  // (x, x) and (y, y) are skipped; the constant column fails on its own, the others succeed.
  ASSERT_EQ(run.analyses.size(), 2u);
  EXPECT_EQ(run.analyses[0]->v1, x);
  EXPECT_EQ(run.analyses[1]->v1, y);
  ASSERT_EQ(run.failed.size(), 2u);
  // rfind with position 0 tests for a prefix: the start names the pair, and the reason after the
  // dash is left open.
  EXPECT_EQ(run.failed[0].rfind("Statistics for (x, flat) - ", 0), 0u);
  EXPECT_EQ(run.failed[1].rfind("Statistics for (y, flat) - ", 0), 0u);
}

TEST(AnalysisRun, AFailedRerunKeepsNothingOfTheRunBefore) {
  auto score = std::make_shared<Statvar>(std::string("score"), Column::from_doubles({5, 6, 7, 8, 9, 3, 4, 5, 6, 7}));
  auto group = std::make_shared<Statvar>(
      std::string("group"), Column::from_texts({"a", "a", "a", "a", "a", "b", "b", "b", "b", "b"}));
  for (const auto& v : {score, group}) v->generate_descriptives();
  StatAnalysis analysis({score, group});
  // The result is optional. The default here is false, and true in the failing run below, so an
  // empty result fails the check in both places.
  ASSERT_TRUE(analysis.run_specifc_test("T-Test", 600, 0.6).value_or(false));
  // Makes sure there is something to clear; otherwise the checks after the failed run would pass
  // without proving anything.
  ASSERT_TRUE(analysis.figure && analysis.group_statistics);

  // A regression on a text column fails: it must not show the t-test's figure or tables.
  EXPECT_FALSE(analysis.run_specifc_test("Simple Linear Regression", 600, 0.6).value_or(true));
  // The analysis already carries the name of the new test, so the failure is reported under that
  // test and not under the one before.
  EXPECT_EQ(analysis.test, "Simple Linear Regression");
  EXPECT_FALSE(analysis.success);
  EXPECT_FALSE(analysis.figure);
  EXPECT_FALSE(analysis.fig_type);
  EXPECT_FALSE(analysis.group_statistics);
  EXPECT_EQ(analysis.report_text.value_or(""), "");
  EXPECT_EQ(analysis.result_text.find("T-Test"), std::string::npos);
}

TEST(AnalysisRun, AnyExceptionAtTheBoundaryBecomesAFailure) {
  // Has no standard base class, so a handler for std::exception alone would let it through, as it
  // would the thrown int.
  struct NotStandard {};
  EXPECT_FALSE(at_boundary([]() -> bool { throw NotStandard{}; }, false));
  EXPECT_FALSE(at_boundary([]() -> bool { throw 42; }, false));
  EXPECT_FALSE(at_boundary([]() -> bool { throw std::runtime_error("broken"); }, false));
  // The fallback is false, so true can only come from the function itself.
  EXPECT_TRUE(at_boundary([] { return true; }, false));
  try {
    throw NotStandard{};
  } catch (...) {
    // Called inside the handler, where the current exception still exists; its type name is all
    // there is to report, as it carries no message.
    EXPECT_NE(current_failure_trace().find("NotStandard"), std::string::npos);
  }
}

TEST(Settings, CategoryLimitsApplyToTheNextClassification) {
  // 400 rows with 12 distinct values: categorical under the default limit of 20.
  std::vector<double> values;
  // Twelve distinct values in 400 rows: 400 / 20 = 20 is the limit and 12 lies below it.
  for (int i = 0; i < 400; ++i) values.push_back(i % 12);
  const Column column = Column::from_doubles(values);
  EXPECT_EQ(classify_columns(column), kCategorical);
  // Lowers the cap to 8, so the same 12 values are now too many. The limits are read at each
  // classification; the column keeps nothing from the first one.
  global_settings::set_max_nr_categ(8);
  global_settings::set_min_nr_categ(3);
  EXPECT_EQ(classify_columns(column), kContinuous);
  // The limits are shared by the whole process, so they are put back for the other tests. The
  // check above is an EXPECT, which does not leave the test before this point.
  global_settings::set_max_nr_categ(20);
  global_settings::set_min_nr_categ(5);
  EXPECT_EQ(classify_columns(column), kCategorical);
}

TEST(RandomDraws, AScopeFixesTheDrawsAndTheSeedDependsOnEveryPart) {
  auto draw = [](uint64_t seed) {
    // The generator is fixed for as long as the scope lives, so the draw has to happen inside it;
    // each call opens a fresh scope and gets the first number for its seed.
    random_source::SeedScope scope(seed);
    return random_source::with_generator([](auto& g) { return g(); });
  };
  EXPECT_EQ(draw(7), draw(7));
  EXPECT_NE(draw(7), draw(8));
  const uint64_t base = global_settings::kDefaultRandomSeed;
  // Joined together, both lists spell the same text, so the seeds differ only if the borders
  // between the parts count as well.
  EXPECT_NE(random_source::seed_from(base, {"T-Test", "ab", "c"}), random_source::seed_from(base, {"T-Test", "a", "bc"}));
  EXPECT_NE(random_source::seed_from(base, {"x"}), random_source::seed_from(base + 1, {"x"}));
}

TEST(Progress, TextShowsPercentAndTheRemainingTime) {
  // With nothing done there is no pace to work from, so dots stand in for the time.
  EXPECT_EQ(progress_text("Generating Statistics", 0, 10, 3.0), "Generating Statistics - 0% (ETA: ...)");
  // 2 of 10 done in 18.9 s: 8 x 18.9 / 2 = 75.6 s remain, cut to 75.
  EXPECT_EQ(progress_text("Loading", 2, 10, 18.9), "Loading - 20% (ETA: 01m:15s)");
  // Nothing remains, so the time is 0 whatever has passed.
  EXPECT_EQ(progress_text("Loading", 10, 10, 5), "Loading - 100% (ETA: 00m:00s)");
}
