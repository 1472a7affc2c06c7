#pragma once
// The quick statistics of a table, kept small. Testing every pair of a wide table runs
// millions of tests, so each result keeps only what lists, filters and the false discovery
// adjustment read: its pair, its test, its significance, its p- and q-value (32 bytes).
// Its texts, tables and figure are built again when a card, an export or the JSON output
// asks for them: the same test runs once more on the same variables with the same seeded
// draws, so they are byte for byte those of the first run. The analyses built last stay in
// a small cache (the card on screen and its neighbours; the first results of a run).
//
// The results are kept in pair order (by the places of their first, then second variable),
// so a result is found by its pair with a binary search.
//
// Thread safety: `analysis` and `analysis_without_figure` may run on several threads at
// once; changing the store (`add`, `merge`, `take_involving`, `assign_q_values`, `erase`)
// may not overlap any call. A variable's data must not change while the store holds results
// of it: a changed variable would give another analysis (take its results out first).

#include <cmath>
#include <cstdint>
#include <limits>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/statanalysis.h"

namespace morvane {

// The tests the automatic choice runs, by the order of the catalogue.
enum class QuickTest : uint8_t { chi_squared, t_test, mann_whitney, anova, kruskal_wallis, pearson, spearman };

const std::string& quick_test_name(QuickTest test);
// The quick test of a name text; nothing for a test the automatic choice never runs.
std::optional<QuickTest> quick_test_of(const std::string& name);

struct QuickResult {
  uint32_t first = 0;   // the pair's places in the store's variable list
  uint32_t second = 0;
  QuickTest test = QuickTest::chi_squared;
  std::optional<bool> sig_p;
  double p_value = std::numeric_limits<double>::quiet_NaN();  // NaN: the test gave none
  double q_value = std::numeric_limits<double>::quiet_NaN();  // NaN: not adjusted

  uint64_t pair() const { return pair_of(first, second); }
  // The key of the pair of places `first`, `second`: pair order is the order of these keys.
  static constexpr uint64_t pair_of(uint32_t first, uint32_t second) { return (uint64_t{first} << 32) | second; }
};

// Results taken out of a store (those of a variable whose data changed), with the analyses
// it kept whole for good, to be merged back when the change is undone.
struct TakenQuickResults {
  std::vector<QuickResult> results;  // in pair order
  std::vector<std::pair<uint64_t, StatAnalysisPtr>> kept;
  std::vector<std::pair<uint64_t, StatAnalysisPtr>> cached;  // back into the cache: the same objects
  bool empty() const { return results.empty(); }
};

class QuickResults;

// A store holding `analyses` (quick analyses read from an older project, each whole) whole
// for good, as they are, in pair order; their variables are found in `variables`, else added
// to the store's list. Throws std::invalid_argument for an analysis that is no quick one.
QuickResults kept_results(const std::vector<StatvarPtr>& variables, const std::vector<StatAnalysisPtr>& analyses,
                          double width);

class QuickResults {
 public:
  // How many whole analyses the cache holds.
  static constexpr size_t kCached = 512;

  QuickResults() = default;
  // `width` is the figure width the analyses were built with (the height is 0.6 of it).
  QuickResults(std::vector<StatvarPtr> variables, double width);

  const std::vector<StatvarPtr>& variables() const { return variables_; }
  double width() const { return width_; }
  size_t size() const { return results_.size(); }
  bool empty() const { return results_.empty(); }
  const QuickResult& operator[](size_t k) const { return results_[k]; }
  const Statvar& first(const QuickResult& r) const { return *variables_[r.first]; }
  const Statvar& second(const QuickResult& r) const { return *variables_[r.second]; }
  // The variable's place in variables(); nothing for a variable the store does not pair.
  std::optional<uint32_t> place_of(const Statvar& variable) const;
  // The place of the result of a pair, or of the analysis of a pair of the store's variables
  // (its first two variables); nothing when the store holds none.
  std::optional<size_t> find(uint64_t pair) const;
  std::optional<size_t> find(const StatAnalysis& analysis) const;

  // Lines every analysis built here gets under its texts (how the table was prepared); the
  // whole analyses handed in carry them already.
  void set_lines(std::vector<std::string> lines) { lines_ = std::move(lines); }
  const std::vector<std::string>& lines() const { return lines_; }

  // Keeps the successful analysis of variables()[first] and variables()[second] as its
  // numbers; `whole`, when given, is that analysis with its figure and goes into the cache
  // while there is room. Throws std::invalid_argument for a test the automatic choice never
  // runs.
  void add(uint32_t first, uint32_t second, const StatAnalysis& analysis, StatAnalysisPtr whole = nullptr);
  // Appends a result another store made (a run handing over its results as it goes).
  void add(const QuickResult& result, StatAnalysisPtr whole = nullptr);
  // The result the successful analysis of the pair gives, for add or merge. Throws
  // std::invalid_argument for a test the automatic choice never runs.
  static QuickResult result_of(uint32_t first, uint32_t second, const StatAnalysis& analysis);
  // Puts results (in pair order, of pairs the store does not hold) into their places in one
  // pass, with analyses to keep whole for good and analyses for the cache.
  void merge(const TakenQuickResults& taken, const std::vector<std::pair<uint64_t, StatAnalysisPtr>>& cached = {});
  // Takes out every result of the variable at `place` (and their analyses), in one pass.
  TakenQuickResults take_involving(uint32_t place);
  // Keeps analysis k whole for good (its figure is being edited), as analysis(k) gives it,
  // or as `whole` (read back from a project).
  StatAnalysisPtr keep(size_t k);
  void keep(size_t k, StatAnalysisPtr whole);
  bool is_kept(size_t k) const { return kept_.count(results_.at(k).pair()) > 0; }
  // The places and analyses of the results kept whole for good, in store order.
  std::vector<std::pair<size_t, StatAnalysisPtr>> kept() const;

  // Analysis k whole, with its q-value: from the cache, or built again and cached.
  StatAnalysisPtr analysis(size_t k) const;
  // Analysis k with its texts and tables but no figure, its plot type named; the cache's
  // copy when it has one, else built again and not cached.
  StatAnalysisPtr analysis_without_figure(size_t k) const;

  // Benjamini-Hochberg q-values over every result with a p-value; as assign_q_values does
  // for whole analyses.
  void assign_q_values();
  // The same in two halves, for a store of millions whose adjustment (a sort of every
  // p-value) runs on a worker: the p-values in store order (NaN: none), the q-values of such
  // a list (NaN where there is no p-value), and taking them when the store has not changed
  // since (its revision counts every change of its results).
  std::vector<double> p_values() const;
  static std::vector<double> q_values_of(const std::vector<double>& p);
  void set_q_values(const std::vector<double>& q);
  uint64_t revision() const { return revision_; }

  // How many results the q-values were adjusted over (set when results are read back).
  int q_tests() const { return q_tests_; }
  void set_q_tests(int tests) { q_tests_ = tests; }

  // Takes result k out of the store (and its analysis out of the cache).
  void erase(size_t k);
  // Takes over the q-values of `adjusted`, the store of the same run that holds every result
  // this one holds (and perhaps more: results removed here meanwhile), in the same order.
  void take_q_values(const QuickResults& adjusted);

  // A store of the same results on other objects for the same variables (a detached copy of
  // the work), without the analyses held whole: its caller copies those it needs.
  QuickResults copy_on(std::vector<StatvarPtr> variables) const;

  // A store of the results at `places` (in that order), sharing the analyses this one holds
  // whole: for a worker that must not see this store change meanwhile.
  QuickResults subset(const std::vector<uint32_t>& places) const;
  // The same of every result.
  QuickResults copy() const;


 private:
  // The whole analyses used last, most recent first, found by their pair.
  struct Cache {
    std::mutex mutex;
    std::list<std::pair<uint64_t, StatAnalysisPtr>> recent;
    std::unordered_map<uint64_t, std::list<std::pair<uint64_t, StatAnalysisPtr>>::iterator> by_pair;

    StatAnalysisPtr find(uint64_t pair);
    void put(uint64_t pair, StatAnalysisPtr whole);
    void drop(uint64_t pair);
  };

  void refresh_cached_q_values();
  StatAnalysisPtr build(const QuickResult& r, StatAnalysis::Drawing drawing) const;

  std::vector<StatvarPtr> variables_;
  std::unordered_map<const Statvar*, uint32_t> places_;
  std::vector<std::string> lines_;
  double width_ = 0;
  std::vector<QuickResult> results_;
  uint64_t revision_ = 0;
  int q_tests_ = 0;
  std::unordered_map<uint64_t, StatAnalysisPtr> kept_;  // by pair, never dropped but by erase
  std::unique_ptr<Cache> cache_ = std::make_unique<Cache>();
};

}  // namespace morvane
