/*
 * Prepares, applies and announces changes to the work. For a data change by the user, a public
 * method such as change_type works on a copy, where a failure can still throw, and pushes a
 * command; the command then calls back into the raw edits near the end, which swap contents in
 * place so that shared pointers stay valid. Version numbers tie results to the data: a custom
 * analysis is out of date when its stamp differs from version(), while a quick pair is dropped,
 * queued in stale_pairs_ and taken back only when its versions match.
 */
#include "session/session.h"

#include <algorithm>
#include <utility>

#include "analysis/false_discovery.h"
#include "app/global_settings.h"
#include "project/project_file.h"
#include "session/session_commands.h"
#include "session/state_copy.h"

namespace morvane {

namespace {

bool involves(const QuickPair& pair, const Statvar& variable) {
  return pair.first.get() == &variable || pair.second.get() == &variable;
}

// The figure width of quick analyses of older projects, which were kept whole: those built
// again after a change of their data take the width of the program's usual window.
constexpr double kDefaultQuickWidth = 700;

// Older projects keep their quick analyses whole; the session keeps every quick result in a
// store.
void move_whole_quick_into_store(ProjectState& state) {
  // A state that already has a store keeps it, and its list of whole analyses is then left as it
  // is.
  if (state.quick || state.qstats.empty()) return;
  state.quick = std::make_shared<QuickResults>(kept_results(state.variables, state.qstats, kDefaultQuickWidth));
  state.qstats.clear();
}

}  // namespace

Session::Session(QObject* parent) : QObject(parent) {
  // The signal carries modified(), not the stack's own clean flag: undoing every edit of a
  // recovered session makes the stack clean, yet the work still counts as modified.
  connect(&undo_, &QUndoStack::cleanChanged, this, [this] { emit modifiedChanged(modified()); });
}

Session::~Session() { jobs_.stop_all(); }

std::string Session::display_name() const {
  const std::string& path = project_path_.empty() ? source_path_ : project_path_;
  if (path.empty()) return "Untitled";
  return std::filesystem::path(path).filename().string();
}

// --- replacing the work ----------------------------------------------------------------------

void Session::replace_all(ProjectState state, std::string source_path) {
  jobs_.stop_all();
  // Left at the id of a job stopped above, this would make adjust_quick_q_values believe a worker
  // is still busy and only ask for a repeat, so the new store would not be adjusted.
  adjusting_ = 0;
  adjust_again_ = false;
  undo_.clear();  // the commands refer to the objects going now
  state_ = std::move(state);
  move_whole_quick_into_store(state_);
  source_path_ = std::move(source_path);
  // These maps are keyed by address, and a new object can get the address of one just freed: an
  // entry left over would give it a version or stamp of the old work.
  versions_.clear();
  computed_on_.clear();
  stale_pairs_.clear();
  // With versions_ empty every version is 0, so loaded analyses start out up to date. Taking the
  // stamps before the clearing would break that.
  for (const auto& a : state_.cstats) computed_on_[a.get()] = current_stamp(*a);
  emit workReplaced();
}

void Session::load_variables(std::vector<StatvarPtr> variables, std::string source_path,
                             std::optional<LoadOptions> load_options) {
  ProjectState state;
  state.variables = std::move(variables);
  state.load_options = std::move(load_options);
  // The seed goes from the program into the state here; restore() sends it the other way, from the
  // project into the program.
  state.random_seed = global_settings::get_random_seed();
  project_path_.clear();
  replace_all(std::move(state), std::move(source_path));
  set_modified_without_undo(false);
}

void Session::restore(ProjectState state, std::string source_path, bool modified) {
  // Copied before source_path is moved from below. Recovered work gets no project path, though
  // display_name() can still use its source.
  project_path_ = modified ? std::string() : source_path;
  replace_all(std::move(state), std::move(source_path));
  global_settings::set_random_seed(state_.random_seed);
  set_modified_without_undo(modified);
}

void Session::open_project(const std::filesystem::path& path) {
  restore(load_project_file(path), path.string());
}

void Session::save_project(const std::filesystem::path& path) {
  state_.random_seed = global_settings::get_random_seed();
  // Comes before the path and the clean marks change: if writing throws, the work still counts as
  // modified and keeps its earlier project path.
  save_project_file(state_, path);
  project_path_ = path.string();
  undo_.setClean();
  set_modified_without_undo(false);
}

void Session::clear() {
  project_path_.clear();
  replace_all({}, {});
  set_modified_without_undo(false);
}

void Session::set_modified_without_undo(bool modified) {
  const bool before = this->modified();
  modified_without_undo_ = modified;
  // The flag is only half of modified(). Clearing it while the stack holds unsaved commands leaves
  // the answer true, so nothing is emitted.
  if (this->modified() != before) emit modifiedChanged(this->modified());
}

// --- results the workers deliver -------------------------------------------------------------

void Session::set_desc_vars(std::vector<StatvarPtr> done, bool generated) {
  state_.desc_vars = std::move(done);
  state_.gen_desc = generated;
  emit descVarsChanged();
}

std::vector<StatAnalysisPtr> Session::quick_analyses() const {
  std::vector<StatAnalysisPtr> out;
  if (!state_.quick) return out;
  out.reserve(state_.quick->size());
  for (size_t k = 0; k < state_.quick->size(); ++k) out.push_back(state_.quick->analysis(k));
  return out;
}

bool Session::is_quick(const StatAnalysis& analysis) const {
  const auto& custom = state_.cstats;
  if (std::any_of(custom.begin(), custom.end(), [&](const StatAnalysisPtr& a) { return a.get() == &analysis; }))
    return false;
  return state_.quick && state_.quick->find(analysis).has_value();
}

void Session::set_qstats(const std::vector<StatAnalysisPtr>& analyses, bool generated) {
  auto store = std::make_shared<QuickResults>(kept_results(state_.variables, analyses, kDefaultQuickWidth));
  if (generated) store->assign_q_values();
  set_quick(std::move(store), generated);
}

void Session::set_quick(std::shared_ptr<QuickResults> results, bool generated) {
  state_.quick = std::move(results);
  state_.qstats.clear();
  state_.gen_qstat = generated;
  // A finished run covers the waiting pairs too. When an empty store is set for a run about to
  // start, they stay queued until finish_quick() clears them.
  if (generated) stale_pairs_.clear();
  emit qstatsChanged();
}

void Session::add_quick(const std::vector<QuickResult>& results, const std::vector<StatAnalysisPtr>& wholes) {
  if (!state_.quick || results.empty()) return;
  // `wholes` may be shorter than `results`: with 500 results and 100 whole analyses, those from
  // index 100 on are added with null.
  for (size_t i = 0; i < results.size(); ++i) state_.quick->add(results[i], i < wholes.size() ? wholes[i] : nullptr);
  emit qstatsChanged();
}

void Session::finish_quick(const QuickResults& adjusted) {
  if (state_.quick) state_.quick->take_q_values(adjusted);
  state_.gen_qstat = true;
  stale_pairs_.clear();
  emit qstatsChanged();
}

void Session::set_gen_cstat(bool generated) { state_.gen_cstat = generated; }

void Session::add_recomputed_qstats(std::vector<RecomputedPair> results) {
  auto current = [this](const QuickPair& p) {
    return version(*p.first) == p.first_version && version(*p.second) == p.second_version;
  };
  QuickResults* store = state_.quick.get();
  TakenQuickResults fresh;
  std::vector<std::pair<uint64_t, StatAnalysisPtr>> wholes;
  for (auto& [pair, analysis] : results) {
    // Equality covers both pointers and both versions, so a result for a pair that was queued
    // again at a newer version finds no match and is dropped.
    const auto it = std::find(stale_pairs_.begin(), stale_pairs_.end(), pair);
    if (!current(pair) || it == stale_pairs_.end()) continue;  // undone or changed again meanwhile
    // Taken off the list before the tests below, so that a pair which gives no analysis does not
    // stay queued to be computed again.
    stale_pairs_.erase(it);
    if (!analysis || !store) continue;  // the pair gives no analysis now
    const auto copies = analysis_variables(*analysis);
    const auto first = store->place_of(*pair.first), second = store->place_of(*pair.second);
    if (copies.size() < 2 || !first || !second || store->find(QuickResult::pair_of(*first, *second))) continue;
    // The analysis still points at the worker's copies. They are matched by position, so
    // analysis_variables() must list them in the order of the pair.
    rebind_variables(*analysis, {{copies[0].get(), pair.first}, {copies[1].get(), pair.second}});
    fresh.results.push_back(QuickResults::result_of(*first, *second, *analysis));
    wholes.emplace_back(fresh.results.back().pair(), std::move(analysis));
  }
  if (fresh.empty()) return;
  // Puts the results into the store's pair order before the merge. `wholes` needs no sorting here,
  // since each entry carries its own pair key.
  std::sort(fresh.results.begin(), fresh.results.end(),
            [](const QuickResult& a, const QuickResult& b) { return a.pair() < b.pair(); });
  store->merge(fresh, wholes);
  // False discovery q-values depend on the whole set of p-values, so even one added result can
  // change those of the others.
  adjust_quick_q_values();
  emit qstatsChanged();
}

// A store of millions is adjusted on a worker (its sort takes longer than a frame); its old
// q-values stand meanwhile. The new ones are taken only if nothing changed the results since;
// else, as for a change while it runs, the adjustment runs again on the results as they are.
void Session::adjust_quick_q_values() {
  QuickResults* store = state_.quick.get();
  if (!store) return;
  // 199,999 results are adjusted at once, 200,000 on a worker. While a worker runs, further calls
  // only set adjust_again_, so at most one adjustment is under way.
  if (store->size() < kAdjustOnWorkerFrom) {
    store->assign_q_values();
    return;
  }
  if (adjusting_) {
    adjust_again_ = true;
    return;
  }
  // One vector serves as input and output: p-values until the work runs, q-values after. The
  // worker does not touch the store, which may change meanwhile.
  auto q = std::make_shared<std::vector<double>>(store->p_values());
  Job job;
  job.work = [q](const WorkerControl&) { *q = QuickResults::q_values_of(*q); };
  // The weak pointer keeps the job from holding a replaced store alive, and lets the callback tell
  // that store from the present one.
  job.done = [this, q, adjusted = std::weak_ptr<QuickResults>(state_.quick), revision = store->revision()] {
    adjusting_ = 0;
    const auto now = adjusted.lock();
    if (!now || now != state_.quick) return;  // other work
    // The flag is tested first so that it is cleared even when the revision differs as well; one
    // repeat then serves both reasons.
    if (std::exchange(adjust_again_, false) || now->revision() != revision) {
      adjust_quick_q_values();
      return;
    }
    now->set_q_values(*q);
    emit qstatsChanged();
  };
  adjusting_ = jobs_.start(std::move(job));
}

// --- changes to the work -----------------------------------------------------------------------

void Session::begin_reading() {
  // Only the outermost hold is announced: two nested holds give one true at the first begin and
  // one false at the last end. An end without a begin is ignored.
  if (readers_++ == 0) emit readingChanged(true);
}

void Session::end_reading() {
  if (readers_ > 0 && --readers_ == 0) emit readingChanged(false);
}

void Session::require_not_reading() const {
  if (reading())
    throw std::runtime_error("The data are in use by a running computation; try again when it has finished.");
}

namespace {

// The loaded variable `variable` is a prepared copy of: the one of its name in the table as
// loaded. None for a variable a step makes, and with no step, when it is the loaded one.
StatvarPtr loaded_original(const ProjectState& state, const StatvarPtr& variable) {
  // Null when the loaded variable is `variable` itself: the command swaps both objects, and
  // swapping the same one twice would mix up its contents and versions.
  for (const auto& v : state.unprepared)
    if (v->name == variable->name) return v == variable ? nullptr : v;
  return nullptr;
}

void mark_missing(Statvar& variable, const std::vector<int64_t>& rows) {
  const Column& c = variable.data;
  std::vector<size_t> cells;
  // Rows are matched by label because positions can differ between the tables: label 17 may be at
  // position 12 in one and 16 in the other. Labels not found are skipped.
  for (const int64_t row : rows)
    if (const auto at = c.find_label(row)) cells.push_back(*at);
  variable.data = c.with_missing(cells);
  variable.generate_descriptives();
}

}  // namespace

void Session::change_type(const StatvarPtr& variable, const std::string& new_type) {
  require_not_reading();
  Statvar changed = *variable;
  changed.change_type(new_type);  // all or nothing: throws before anything is pushed
  // `lasting` holds the complete record as it should be after the change. The command swaps it in
  // whole, so undoing brings back the earlier record, including a type chosen before for the same
  // variable.
  LastingChange lasting{nullptr, {}, state_.preparation.types, state_.preparation.removed};
  lasting.types[variable->name] = new_type;
  if (const StatvarPtr loaded = loaded_original(state_, variable)) {
    // Converted as a separate copy: `lasting` gets it only after success, so a throw leaves
    // `loaded` null and the command passes over the loaded variable.
    Statvar carried = *loaded;
    try {
      carried.change_type(new_type);
      lasting.loaded = loaded;
      lasting.loaded_changed = std::move(carried);
    } catch (const std::exception&) {
      // The steps changed its values (a recode of numbers into texts): the type is the prepared
      // variable's, which the record gives it, and not the loaded one's.
    }
  }
  // "ordinal" becomes "Ordinal" in the undo text. An empty type is passed through, since substr(1)
  // would throw on it.
  const std::string label = new_type.empty() ? new_type : std::string(1, char(std::toupper(new_type[0]))) + new_type.substr(1);
  undo_.push(new VariableChangeCommand(*this, "Change to " + label + " (" + variable->name + ")", variable,
                                       std::move(changed), std::move(lasting)));
}

void Session::remove_outliers(const StatvarPtr& variable) {
  require_not_reading();
  if (state_.preparation.weight && !state_.preparation.empty())
    throw std::runtime_error("The weighted table holds each row as many times as its weight says, so its cases are "
                             "not the rows the outliers would be removed from. Switch the weight off (Weight…), "
                             "remove the outliers of " + variable->name + ", and switch the weight on again.");
  Statvar changed = *variable;
  changed.delete_outliers();
  // The steps make the prepared variables anew from the table as loaded: the removed cells, by
  // the labels of their rows, are marked in the loaded variable too and recorded with the steps.
  std::vector<int64_t> rows;
  // Only newly missing cells count. If the cell at position 3, labelled 17, had a value before and
  // has none now, 17 is recorded; a cell missing from the start is not.
  for (size_t i = 0; i < variable->data.size(); ++i)
    if (!variable->data.is_missing(i) && changed.data.is_missing(i)) rows.push_back(variable->data.label(i));
  LastingChange lasting{nullptr, {}, state_.preparation.types, state_.preparation.removed};
  if (!rows.empty()) lasting.removed.push_back({variable->name, rows});
  if (const StatvarPtr loaded = loaded_original(state_, variable); loaded && !rows.empty()) {
    lasting.loaded = loaded;
    lasting.loaded_changed = *loaded;
    mark_missing(lasting.loaded_changed, rows);
  }
  undo_.push(new VariableChangeCommand(*this, "Remove Outliers (" + variable->name + ")", variable, std::move(changed),
                                       std::move(lasting)));
}

void Session::remove_analysis(const StatAnalysisPtr& analysis) {
  const auto& custom = state_.cstats;
  if (std::find(custom.begin(), custom.end(), analysis) != custom.end())
    undo_.push(new RemoveAnalysisCommand(*this, analysis));
  else if (is_quick(*analysis))
    undo_.push(new RemoveQuickResultCommand(*this, analysis));
  // else: removed already
}

void Session::add_custom_analyses(std::vector<StatAnalysisPtr> analyses) {
  if (analyses.empty()) return;
  undo_.push(new AddCustomAnalysesCommand(*this, std::move(analyses)));
}

void Session::save_figure(const StatvarPtr& variable, Figure figure, std::string fig_type) {
  require_not_reading();
  undo_.push(new VariableFigureCommand(*this, variable, std::move(figure), std::move(fig_type)));
}

void Session::save_figure(const StatAnalysisPtr& analysis, Figure figure, std::string fig_type) {
  require_not_reading();
  // A quick analysis with an edited figure is kept whole from now on: built again, it would
  // lose the edit.
  if (is_quick(*analysis)) state_.quick->keep(*state_.quick->find(*analysis), analysis);
  // The command swaps whole analyses, so it needs a full copy with just the figure replaced. Its
  // last argument, false, keeps the old version stamp: a new figure does not make outdated results
  // current.
  StatAnalysis changed = *analysis;
  changed.figure = std::move(figure);
  changed.fig_type = std::move(fig_type);
  undo_.push(new AnalysisResultsCommand(*this, "Edit Plot (" + analysis->test.value_or("Statistic") + ")", analysis,
                                        std::move(changed), false));
}

void Session::replace_results(const StatAnalysisPtr& analysis, const StatAnalysis& rerun) {
  require_not_reading();
  // A rerun may have been made on detached copies. Taking these fields from the analysis keeps it
  // on the session's variables, whose addresses the version stamps use.
  StatAnalysis changed = rerun;
  changed.statvars = analysis->statvars;
  changed.v1 = analysis->v1;
  changed.v2 = analysis->v2;
  changed.v3 = analysis->v3;
  undo_.push(new AnalysisResultsCommand(*this, "Run Again (" + analysis->test.value_or("Statistic") + ")", analysis,
                                        std::move(changed), true));
}

// --- the raw edits ---------------------------------------------------------------------------

uint64_t Session::version(const Statvar& variable) const {
  const auto it = versions_.find(&variable);
  return it == versions_.end() ? 0 : it->second;
}

VersionStamp Session::current_stamp(const StatAnalysis& analysis) const {
  VersionStamp stamp;
  for (const auto& v : analysis_variables(analysis)) stamp[v.get()] = version(*v);
  return stamp;
}

bool Session::is_stale(const StatAnalysis& analysis) const {
  const auto it = computed_on_.find(&analysis);
  if (it == computed_on_.end()) return false;
  return std::any_of(it->second.begin(), it->second.end(),
                     [this](const auto& entry) { return version(*entry.first) != entry.second; });
}

void Session::swap_variable(const StatvarPtr& variable, Statvar& other, uint64_t& other_version) {
  // Contents change places while the pointer stays, so lists and analyses see the new data at
  // once. The version travels along: a variable at 0 swapped with a command's 7 reads 7, and the
  // undo brings back 0, which makes older analyses current again.
  std::swap(*variable, other);
  uint64_t& present = versions_[variable.get()];
  std::swap(present, other_version);
  emit variableChanged(variable);
  emit cstatsChanged();  // their "out of date" marks follow the version
}

// A variable joins both lists: its descriptives are done (the command computes them first).
void Session::insert_variable(size_t index, const StatvarPtr& variable) {
  auto& vars = state_.variables;
  vars.insert(vars.begin() + static_cast<std::ptrdiff_t>(std::min(index, vars.size())), variable);
  auto& done = state_.desc_vars;
  if (std::find(done.begin(), done.end(), variable) == done.end()) {
    // In the order of the variables.
    auto at = done.begin();
    // `at` moves past the done variables that come before the new one. With variables A, B, C and
    // A, C done, adding B stops `at` on C, giving A, B, C.
    for (const auto& v : vars) {
      if (v == variable) break;
      if (at != done.end() && *at == v) ++at;
    }
    done.insert(at, variable);
  }
  emit variablesChanged();
  emit descVarsChanged();
}

void Session::erase_variable(const StatvarPtr& variable) {
  std::erase(state_.variables, variable);
  std::erase(state_.desc_vars, variable);
  emit variablesChanged();
  emit descVarsChanged();
}

DroppedQuick Session::drop_quick_pairs_of(const StatvarPtr& variable) {
  DroppedQuick dropped;
  QuickResults* store = state_.quick.get();
  // Without a store nothing is taken, so the loop over the taken results below does not run and
  // the null pointer is not used.
  if (store)
    if (const auto place = store->place_of(*variable)) dropped.taken = store->take_involving(*place);
  for (const auto& p : stale_pairs_)
    if (involves(p, *variable)) dropped.waiting.push_back(p);
  std::erase_if(stale_pairs_, [&](const QuickPair& p) { return involves(p, *variable); });

  // Every dropped or waiting pair is computed again on the present versions.
  auto wait_for = [this](const StatvarPtr& a, const StatvarPtr& b) {
    stale_pairs_.push_back({a, b, version(*a), version(*b)});
  };
  for (const auto& r : dropped.taken.results) wait_for(store->variables()[r.first], store->variables()[r.second]);
  // `dropped` keeps the old versions for undo while the queue gets the present ones. If (A, B)
  // waited at 0 and 0 and A is now at 3, undo keeps (0, 0) and the queue holds (3, 0).
  for (const auto& p : dropped.waiting) wait_for(p.first, p.second);
  if (!dropped.taken.empty()) emit qstatsChanged();
  if (!stale_pairs_.empty()) emit quickPairsStale();
  return dropped;
}

void Session::put_back_quick(const StatvarPtr& variable, const DroppedQuick& dropped) {
  if (QuickResults* store = state_.quick.get()) {
    if (const auto place = store->place_of(*variable)) store->take_involving(*place);  // made since
    store->merge(dropped.taken);
    adjust_quick_q_values();
  }
  // Requests made for the undone data go, and the earlier ones return with their old versions.
  // These match again only because the command swapped the variable back first.
  std::erase_if(stale_pairs_, [&](const QuickPair& p) { return involves(p, *variable); });
  stale_pairs_.insert(stale_pairs_.end(), dropped.waiting.begin(), dropped.waiting.end());
  emit qstatsChanged();
  if (!dropped.waiting.empty()) emit quickPairsStale();
}

void Session::erase_quick(const QuickResult& result) {
  if (!state_.quick) return;
  // Looked up by pair, since a position noted earlier may have shifted as other results came or
  // went.
  if (const auto k = state_.quick->find(result.pair())) state_.quick->erase(*k);
  emit qstatsChanged();
}

void Session::insert_quick(const QuickResult& result, const StatAnalysisPtr& analysis, bool kept) {
  // A pair has one result at most: if it was computed again since the removal, the present result
  // stays.
  if (!state_.quick || state_.quick->find(result.pair())) return;
  TakenQuickResults back;
  back.results.push_back(result);
  if (kept) back.kept.emplace_back(result.pair(), analysis);
  state_.quick->merge(back, {{result.pair(), analysis}});
  emit qstatsChanged();
}

void Session::insert_analysis(std::vector<StatAnalysisPtr>& list, size_t index, const StatAnalysisPtr& analysis) {
  // The index was noted when the analysis was removed; past the end it means append, so 5 in a
  // list of 3 inserts at 3.
  list.insert(list.begin() + std::min(index, list.size()), analysis);
  emit cstatsChanged();
}

void Session::erase_analysis(std::vector<StatAnalysisPtr>& list, const StatAnalysisPtr& analysis) {
  std::erase(list, analysis);
  emit cstatsChanged();
}

}  // namespace morvane
