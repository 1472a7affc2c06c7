/*
 * Keeps test results as small records sorted by pair key and supplies whole analyses on demand. A
 * request looks in kept_, then in the cache, and failing both runs the pair's test again from the
 * variables. The lookup by pair is a binary search, so both add functions rely on being called in
 * ascending pair order, while merge() fits results in between. The q-values are set for all the
 * results together and then written into the analyses already held whole, which would otherwise
 * show the state before the adjustment.
 */
#include "analysis/quick_results.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <stdexcept>

#include "analysis/false_discovery.h"
#include "analysis/prepared_variables.h"
#include "stats/statistical_functions/p_adjust.h"

namespace morvane {
namespace {

// The position in this array is the value of QuickTest, and quick_test_of casts it back, so the
// order here and in the enum must change together.
const std::array<const std::string*, 7>& quick_test_names() {
  static const std::array<const std::string*, 7> names{
      &TEST_CHISQUARE,     &TEST_TTEST,         &TEST_MANNWHITNEYUTEST,   &TEST_ANOVA,
      &TEST_KRUSKALWALLIS, &TEST_PEARSONCORRELATION, &TEST_SPEARMANCORRELATION};
  return names;
}

}  // namespace

const std::string& quick_test_name(QuickTest test) { return *quick_test_names()[static_cast<size_t>(test)]; }

std::optional<QuickTest> quick_test_of(const std::string& name) {
  const auto& names = quick_test_names();
  for (size_t i = 0; i < names.size(); ++i)
    if (*names[i] == name) return static_cast<QuickTest>(i);
  return std::nullopt;
}

QuickResults::QuickResults(std::vector<StatvarPtr> variables, double width)
    : variables_(std::move(variables)), width_(width) {
  places_.reserve(variables_.size());
  // Keyed by address: a copy of a variable is not found, and an object listed twice keeps its
  // first place.
  for (uint32_t i = 0; i < variables_.size(); ++i) places_.emplace(variables_[i].get(), i);
}

std::optional<uint32_t> QuickResults::place_of(const Statvar& variable) const {
  const auto it = places_.find(&variable);
  if (it == places_.end()) return std::nullopt;
  return it->second;
}

std::optional<size_t> QuickResults::find(uint64_t pair) const {
  const auto it = std::lower_bound(results_.begin(), results_.end(), pair,
                                   [](const QuickResult& r, uint64_t p) { return r.pair() < p; });
  // lower_bound gives the first result not below the key, which may belong to another pair.
  if (it == results_.end() || it->pair() != pair) return std::nullopt;
  return static_cast<size_t>(it - results_.begin());
}

std::optional<size_t> QuickResults::find(const StatAnalysis& analysis) const {
  const auto* second = analysis.v2 ? std::get_if<StatvarPtr>(&*analysis.v2) : nullptr;
  if (!analysis.v1 || !second || !*second) return std::nullopt;
  const auto a = place_of(*analysis.v1), b = place_of(**second);
  if (!a || !b) return std::nullopt;
  // The key depends on the order, so an analysis of the same two variables the other way round is
  // not found.
  return find(QuickResult::pair_of(*a, *b));
}

QuickResult QuickResults::result_of(uint32_t first, uint32_t second, const StatAnalysis& analysis) {
  const auto test = quick_test_of(analysis.test.value_or(""));
  if (!test) throw std::invalid_argument("Not a quick statistics test: " + analysis.test.value_or("none"));
  QuickResult r;
  r.first = first;
  r.second = second;
  r.test = *test;
  r.sig_p = analysis.sig_p;
  if (analysis.p_value) r.p_value = *analysis.p_value;
  if (analysis.q_value) r.q_value = *analysis.q_value;
  return r;
}

void QuickResults::add(uint32_t first, uint32_t second, const StatAnalysis& analysis, StatAnalysisPtr whole) {
  const QuickResult r = result_of(first, second, analysis);
  // An analysis adjusted already (read from a project) brings its q-value.
  if (analysis.q_value) q_tests_ = std::max(q_tests_, analysis.q_tests.value_or(0));
  results_.push_back(r);
  ++revision_;
  // Filling only free room keeps the first results of a run cached, where put() on a full cache
  // would push out the one unused longest. The size is read without the lock because add may not
  // overlap another call.
  if (whole && cache_->recent.size() < kCached) cache_->put(r.pair(), std::move(whole));
}

void QuickResults::merge(const TakenQuickResults& taken, const std::vector<std::pair<uint64_t, StatAnalysisPtr>>& cached) {
  if (!taken.results.empty()) {
    std::vector<QuickResult> merged;
    merged.reserve(results_.size() + taken.results.size());
    // Both ranges must already be sorted by pair; the merged one then is too, in a single linear
    // pass.
    std::merge(results_.begin(), results_.end(), taken.results.begin(), taken.results.end(), std::back_inserter(merged),
               [](const QuickResult& a, const QuickResult& b) { return a.pair() < b.pair(); });
    results_ = std::move(merged);
    ++revision_;
  }
  for (const auto& [pair, whole] : taken.kept) kept_[pair] = whole;
  for (const auto& [pair, whole] : taken.cached) cache_->put(pair, whole);
  for (const auto& [pair, whole] : cached) cache_->put(pair, whole);
}

TakenQuickResults QuickResults::take_involving(uint32_t place) {
  TakenQuickResults taken;
  auto involved = [place](const QuickResult& r) { return r.first == place || r.second == place; };
  for (const auto& r : results_) {
    if (!involved(r)) continue;
    taken.results.push_back(r);
    const uint64_t pair = r.pair();
    // The pointer is held in `taken` before drop() removes the cache entry, so the same object can
    // come back through merge().
    if (auto whole = cache_->find(pair)) {
      taken.cached.emplace_back(pair, std::move(whole));
      cache_->drop(pair);
    }
    if (const auto it = kept_.find(pair); it != kept_.end()) {
      taken.kept.emplace_back(pair, it->second);
      kept_.erase(it);
    }
  }
  if (!taken.results.empty()) {
    // Removed after the loop, which is still reading results_; erase_if keeps the order of the
    // rest.
    std::erase_if(results_, involved);
    ++revision_;
  }
  return taken;
}

void QuickResults::add(const QuickResult& result, StatAnalysisPtr whole) {
  results_.push_back(result);
  ++revision_;
  // Goes in even when the cache is full, so here the newest analysis displaces the one unused
  // longest.
  if (whole) cache_->put(result.pair(), std::move(whole));
}

StatAnalysisPtr QuickResults::keep(size_t k) {
  auto whole = analysis(k);
  // The same object may also sit in the cache, but kept_ is asked first and has no size limit, so
  // later evictions do not lose it.
  kept_[results_.at(k).pair()] = whole;
  return whole;
}

void QuickResults::keep(size_t k, StatAnalysisPtr whole) { kept_[results_.at(k).pair()] = std::move(whole); }

std::vector<std::pair<size_t, StatAnalysisPtr>> QuickResults::kept() const {
  std::vector<std::pair<size_t, StatAnalysisPtr>> out;
  if (kept_.empty()) return out;
  // kept_ has no order of its own, so the walk over results_ is what puts the output in store
  // order.
  for (size_t k = 0; k < results_.size(); ++k)
    if (const auto it = kept_.find(results_[k].pair()); it != kept_.end()) out.emplace_back(k, it->second);
  return out;
}

StatAnalysisPtr QuickResults::build(const QuickResult& r, StatAnalysis::Drawing drawing) const {
  auto a = std::make_shared<StatAnalysis>(std::vector<AnalysisItem>{variables_[r.first], variables_[r.second]});
  a->compile(width_, 0.6, drawing);
  // NaN means the result was not adjusted, and the analysis stays as compiled.
  if (!std::isnan(r.q_value)) set_q_value(*a, r.q_value, q_tests_);
  if (!lines_.empty()) add_preparation_lines(*a, lines_);
  return a;
}

StatAnalysisPtr QuickResults::analysis(size_t k) const {
  const QuickResult& r = results_.at(k);
  if (const auto it = kept_.find(r.pair()); it != kept_.end()) return it->second;
  if (auto whole = cache_->find(r.pair())) return whole;
  // Built without holding the cache's lock, so other threads can go on. Two threads that miss the
  // same pair both build it, and the later put() replaces the earlier object.
  auto whole = build(r, StatAnalysis::Drawing::figure);
  cache_->put(r.pair(), whole);
  return whole;
}

StatAnalysisPtr QuickResults::analysis_without_figure(size_t k) const {
  const QuickResult& r = results_.at(k);
  if (const auto it = kept_.find(r.pair()); it != kept_.end()) return it->second;
  if (auto whole = cache_->find(r.pair())) return whole;
  // Caching this one would make analysis() return it later without its figure.
  return build(r, StatAnalysis::Drawing::numbers_only);
}

void QuickResults::assign_q_values() { set_q_values(q_values_of(p_values())); }

std::vector<double> QuickResults::p_values() const {
  std::vector<double> p(results_.size());
  for (size_t k = 0; k < results_.size(); ++k) p[k] = results_[k].p_value;
  return p;
}

std::vector<double> QuickResults::q_values_of(const std::vector<double>& p) {
  // Gaps are left out, since the number of p-values enters the adjustment: 0.01, NaN, 0.04 is
  // adjusted as two tests and gives 0.02, NaN, 0.04.
  std::vector<double> tested;
  tested.reserve(p.size());
  for (const double x : p)
    if (!std::isnan(x)) tested.push_back(x);
  const std::vector<double> adjusted = adjust_p_values(tested, PAdjustMethod::FdrBh);
  std::vector<double> q(p.size(), std::numeric_limits<double>::quiet_NaN());
  // `i` advances only on a p-value that is a number, which keeps it in step with the shortened
  // list.
  for (size_t k = 0, i = 0; k < p.size(); ++k)
    if (!std::isnan(p[k])) q[k] = adjusted[i++];
  return q;
}

void QuickResults::set_q_values(const std::vector<double>& q) {
  if (q.size() != results_.size()) throw std::invalid_argument("q-values for another number of results");
  q_tests_ = 0;
  for (size_t k = 0; k < results_.size(); ++k) {
    results_[k].q_value = q[k];
    q_tests_ += !std::isnan(q[k]);
  }
  ++revision_;
  // Comes last because it reads both the new q-values and the finished count in q_tests_.
  refresh_cached_q_values();
}

// The analyses held whole were built before the adjustment.
void QuickResults::refresh_cached_q_values() {
  std::scoped_lock lock(cache_->mutex);
  auto refresh = [this](uint64_t pair, StatAnalysis& whole) {
    // subset() copies the cache entire, so a cached pair may have no result here; its analysis is
    // then left as it is.
    if (const auto k = find(pair); k && !std::isnan(results_[*k].q_value))
      set_q_value(whole, results_[*k].q_value, q_tests_);
  };
  for (auto& [pair, whole] : cache_->recent) refresh(pair, *whole);
  for (auto& [pair, whole] : kept_) refresh(pair, *whole);
}

void QuickResults::take_q_values(const QuickResults& adjusted) {
  // The count is taken as it stands, including results since removed here, because the q-values
  // were computed over all of them.
  q_tests_ = adjusted.q_tests_;
  size_t j = 0;
  // Both stores are sorted by pair, so `j` only moves forward: with pairs 1, 3 here and 1, 2, 3
  // there, it steps over 2. A result without a counterpart keeps its q-value.
  for (auto& r : results_) {
    while (j < adjusted.results_.size() && adjusted.results_[j].pair() < r.pair()) ++j;
    if (j == adjusted.results_.size()) break;
    if (adjusted.results_[j].pair() == r.pair()) r.q_value = adjusted.results_[j].q_value;
  }
  ++revision_;
  refresh_cached_q_values();
}

QuickResults kept_results(const std::vector<StatvarPtr>& variables, const std::vector<StatAnalysisPtr>& analyses,
                          double width) {
  std::vector<StatvarPtr> listed = variables;
  std::unordered_map<const Statvar*, uint32_t> place;
  for (uint32_t i = 0; i < listed.size(); ++i) place.emplace(listed[i].get(), i);
  const auto place_of = [&](const StatvarPtr& v) {
    // The size is read before the variable is appended, so it is the place the variable is about
    // to get.
    const auto [it, added] = place.emplace(v.get(), static_cast<uint32_t>(listed.size()));
    if (added) listed.push_back(v);
    return it->second;
  };
  TakenQuickResults taken;
  int q_tests = 0;
  for (const auto& a : analyses) {
    const auto* second = a->v2 ? std::get_if<StatvarPtr>(&*a->v2) : nullptr;
    if (!a->v1 || !second || !*second) throw std::invalid_argument("A quick analysis pairs two variables.");
    const QuickResult r = QuickResults::result_of(place_of(a->v1), place_of(*second), *a);
    taken.results.push_back(r);
    taken.kept.emplace_back(r.pair(), a);
    q_tests = std::max(q_tests, a->q_tests.value_or(0));
  }
  // merge() needs pair order, and the analyses may come in any order.
  std::stable_sort(taken.results.begin(), taken.results.end(),
                   [](const QuickResult& a, const QuickResult& b) { return a.pair() < b.pair(); });
  QuickResults out(std::move(listed), width);
  out.merge(taken);
  // merge() does not carry the count over, so the largest one found in the analyses is set here.
  out.set_q_tests(q_tests);
  return out;
}

QuickResults QuickResults::copy_on(std::vector<StatvarPtr> variables) const {
  // Results refer to variables by place, so `variables` must list them in the same order as this
  // store.
  QuickResults out(std::move(variables), width_);
  out.results_ = results_;
  out.q_tests_ = q_tests_;
  out.lines_ = lines_;
  return out;
}

void QuickResults::erase(size_t k) {
  // results_ is erased last because the two lines before it still need the pair; at() throws for a
  // bad k before anything has changed.
  cache_->drop(results_.at(k).pair());
  kept_.erase(results_[k].pair());
  results_.erase(results_.begin() + static_cast<std::ptrdiff_t>(k));
  ++revision_;
}

QuickResults QuickResults::copy() const {
  std::vector<uint32_t> every(results_.size());
  std::iota(every.begin(), every.end(), 0u);
  return subset(every);
}

QuickResults QuickResults::subset(const std::vector<uint32_t>& places) const {
  QuickResults out(variables_, width_);
  out.q_tests_ = q_tests_;
  out.lines_ = lines_;
  out.results_.reserve(places.size());
  // The given order is kept, so `places` must ascend for find() to work on the new store.
  for (const uint32_t k : places) {
    const QuickResult& r = results_.at(k);
    out.results_.push_back(r);
    const uint64_t pair = r.pair();
    if (const auto it = kept_.find(pair); it != kept_.end()) out.kept_.emplace(pair, it->second);
  }
  // Other threads may be reordering this cache through analysis(); the new store is still local
  // and needs no lock.
  std::scoped_lock lock(cache_->mutex);
  for (const auto& [pair, whole] : cache_->recent) out.cache_->recent.emplace_back(pair, whole);
  // The iterators must point into the new list, so the index is rebuilt, not copied.
  for (auto it = out.cache_->recent.begin(); it != out.cache_->recent.end(); ++it) out.cache_->by_pair[it->first] = it;
  return out;
}

StatAnalysisPtr QuickResults::Cache::find(uint64_t pair) {
  std::scoped_lock lock(mutex);
  const auto it = by_pair.find(pair);
  if (it == by_pair.end()) return nullptr;
  // splice moves the node to the front without invalidating iterators, so by_pair needs no update.
  recent.splice(recent.begin(), recent, it->second);
  return it->second->second;
}

void QuickResults::Cache::put(uint64_t pair, StatAnalysisPtr whole) {
  std::scoped_lock lock(mutex);
  if (const auto it = by_pair.find(pair); it != by_pair.end()) {
    it->second->second = std::move(whole);
    recent.splice(recent.begin(), recent, it->second);
    return;
  }
  recent.emplace_front(pair, std::move(whole));
  by_pair[pair] = recent.begin();
  // One entry is added per call, so removing one restores the limit. The index entry goes first,
  // as its key is read from the node about to be removed.
  if (recent.size() > kCached) {
    by_pair.erase(recent.back().first);
    recent.pop_back();
  }
}

void QuickResults::Cache::drop(uint64_t pair) {
  std::scoped_lock lock(mutex);
  const auto it = by_pair.find(pair);
  if (it == by_pair.end()) return;
  recent.erase(it->second);
  by_pair.erase(it);
}

}  // namespace morvane
