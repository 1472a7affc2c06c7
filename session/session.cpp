#include "session/session.h"

#include <algorithm>

#include "analysis/false_discovery.h"
#include "app/global_settings.h"
#include "project/project_file.h"
#include "session/session_commands.h"
#include "session/state_copy.h"

namespace morvane {

namespace {

bool refers_to(const StatAnalysis& analysis, const Statvar& variable) {
  const auto vars = analysis_variables(analysis);
  return std::any_of(vars.begin(), vars.end(), [&](const StatvarPtr& v) { return v.get() == &variable; });
}

bool involves(const QuickPair& pair, const Statvar& variable) {
  return pair.first.get() == &variable || pair.second.get() == &variable;
}

}  // namespace

Session::Session(QObject* parent) : QObject(parent) {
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
  undo_.clear();  // the commands refer to the objects going now
  state_ = std::move(state);
  source_path_ = std::move(source_path);
  versions_.clear();
  computed_on_.clear();
  stale_pairs_.clear();
  for (const auto& a : state_.cstats) computed_on_[a.get()] = current_stamp(*a);
  emit workReplaced();
}

void Session::load_variables(std::vector<StatvarPtr> variables, std::string source_path,
                             std::optional<LoadOptions> load_options) {
  ProjectState state;
  state.variables = std::move(variables);
  state.load_options = std::move(load_options);
  state.random_seed = global_settings::get_random_seed();
  project_path_.clear();
  replace_all(std::move(state), std::move(source_path));
  set_modified_without_undo(false);
}

void Session::restore(ProjectState state, std::string source_path, bool modified) {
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
  if (this->modified() != before) emit modifiedChanged(this->modified());
}

// --- results the workers deliver -------------------------------------------------------------

void Session::set_desc_vars(std::vector<StatvarPtr> done, bool generated) {
  state_.desc_vars = std::move(done);
  state_.gen_desc = generated;
  emit descVarsChanged();
}

void Session::set_qstats(std::vector<StatAnalysisPtr> analyses, bool generated) {
  state_.qstats = std::move(analyses);
  state_.gen_qstat = generated;
  if (generated) {
    stale_pairs_.clear();
    assign_q_values(state_.qstats);
  }
  emit qstatsChanged();
}

void Session::set_gen_cstat(bool generated) { state_.gen_cstat = generated; }

namespace {

// Positions of the variables in the list, for keeping quick analyses in pair order.
std::map<const Statvar*, size_t> positions_of(const std::vector<StatvarPtr>& variables) {
  std::map<const Statvar*, size_t> at;
  for (size_t i = 0; i < variables.size(); ++i) at[variables[i].get()] = i;
  return at;
}

}  // namespace

void Session::add_recomputed_qstats(std::vector<RecomputedPair> results) {
  auto current = [this](const QuickPair& p) {
    return version(*p.first) == p.first_version && version(*p.second) == p.second_version;
  };
  auto waiting = [this](const QuickPair& p) {
    return std::find_if(stale_pairs_.begin(), stale_pairs_.end(), [&](const QuickPair& w) {
      return w.first == p.first && w.second == p.second && w.first_version == p.first_version &&
             w.second_version == p.second_version;
    });
  };
  bool added = false;
  for (auto& [pair, analysis] : results) {
    const auto it = waiting(pair);
    if (!current(pair) || it == stale_pairs_.end()) continue;  // undone or changed again meanwhile
    stale_pairs_.erase(it);
    if (!analysis) continue;  // the pair gives no analysis now
    const auto copies = analysis_variables(*analysis);
    if (copies.size() < 2) continue;
    rebind_variables(*analysis, {{copies[0].get(), pair.first}, {copies[1].get(), pair.second}});
    state_.qstats.push_back(std::move(analysis));
    added = true;
  }
  if (!added) return;
  const auto at = positions_of(state_.variables);
  auto key = [&at](const StatAnalysisPtr& a) {
    const auto vars = analysis_variables(*a);
    auto pos = [&at](size_t k, const std::vector<StatvarPtr>& v) {
      return k < v.size() && at.count(v[k].get()) ? at.at(v[k].get()) : SIZE_MAX;
    };
    return std::pair(pos(0, vars), pos(1, vars));
  };
  std::stable_sort(state_.qstats.begin(), state_.qstats.end(),
                   [&key](const StatAnalysisPtr& a, const StatAnalysisPtr& b) { return key(a) < key(b); });
  assign_q_values(state_.qstats);
  emit qstatsChanged();
}

// --- changes to the work -----------------------------------------------------------------------

void Session::begin_reading() {
  if (readers_++ == 0) emit readingChanged(true);
}

void Session::end_reading() {
  if (readers_ > 0 && --readers_ == 0) emit readingChanged(false);
}

void Session::require_not_reading() const {
  if (reading())
    throw std::runtime_error("The data are in use by a running computation; try again when it has finished.");
}

void Session::change_type(const StatvarPtr& variable, const std::string& new_type) {
  require_not_reading();
  Statvar changed = *variable;
  changed.change_type(new_type);  // all or nothing: throws before anything is pushed
  const std::string label = new_type.empty() ? new_type : std::string(1, char(std::toupper(new_type[0]))) + new_type.substr(1);
  undo_.push(new VariableChangeCommand(*this, "Change to " + label + " (" + variable->name + ")", variable,
                                       std::move(changed)));
}

void Session::remove_outliers(const StatvarPtr& variable) {
  require_not_reading();
  Statvar changed = *variable;
  changed.delete_outliers();
  undo_.push(new VariableChangeCommand(*this, "Remove Outliers (" + variable->name + ")", variable, std::move(changed)));
}

void Session::remove_analysis(const StatAnalysisPtr& analysis) {
  const auto& quick = state_.qstats;
  const auto& custom = state_.cstats;
  if (std::find(quick.begin(), quick.end(), analysis) == quick.end() &&
      std::find(custom.begin(), custom.end(), analysis) == custom.end())
    return;  // removed already
  undo_.push(new RemoveAnalysisCommand(*this, analysis));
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
  StatAnalysis changed = *analysis;
  changed.figure = std::move(figure);
  changed.fig_type = std::move(fig_type);
  undo_.push(new AnalysisResultsCommand(*this, "Edit Plot (" + analysis->test.value_or("Statistic") + ")", analysis,
                                        std::move(changed), false));
}

void Session::replace_results(const StatAnalysisPtr& analysis, const StatAnalysis& rerun) {
  require_not_reading();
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
  auto& quick = state_.qstats;
  for (size_t i = 0; i < quick.size(); ++i)
    if (refers_to(*quick[i], *variable)) dropped.analyses.emplace_back(i, quick[i]);
  std::erase_if(quick, [&](const StatAnalysisPtr& a) { return refers_to(*a, *variable); });
  for (const auto& p : stale_pairs_)
    if (involves(p, *variable)) dropped.waiting.push_back(p);
  std::erase_if(stale_pairs_, [&](const QuickPair& p) { return involves(p, *variable); });

  // Every dropped or waiting pair is computed again on the present versions.
  auto wait_for = [this](const StatvarPtr& a, const StatvarPtr& b) {
    stale_pairs_.push_back({a, b, version(*a), version(*b)});
  };
  for (const auto& [index, a] : dropped.analyses) {
    const auto vars = analysis_variables(*a);
    if (vars.size() >= 2) wait_for(vars[0], vars[1]);
  }
  for (const auto& p : dropped.waiting) wait_for(p.first, p.second);
  if (!dropped.analyses.empty()) emit qstatsChanged();
  if (!stale_pairs_.empty()) emit quickPairsStale();
  return dropped;
}

void Session::put_back_quick(const StatvarPtr& variable, const DroppedQuick& dropped) {
  auto& quick = state_.qstats;
  std::erase_if(quick, [&](const StatAnalysisPtr& a) { return refers_to(*a, *variable); });
  std::erase_if(stale_pairs_, [&](const QuickPair& p) { return involves(p, *variable); });
  for (const auto& [index, a] : dropped.analyses) quick.insert(quick.begin() + std::min(index, quick.size()), a);
  stale_pairs_.insert(stale_pairs_.end(), dropped.waiting.begin(), dropped.waiting.end());
  assign_q_values(quick);
  emit qstatsChanged();
  if (!dropped.waiting.empty()) emit quickPairsStale();
}

std::vector<StatAnalysisPtr>& Session::list_of(const StatAnalysis& analysis) {
  auto& quick = state_.qstats;
  const bool is_quick =
      std::any_of(quick.begin(), quick.end(), [&](const StatAnalysisPtr& a) { return a.get() == &analysis; });
  return is_quick ? quick : state_.cstats;
}

void Session::insert_analysis(std::vector<StatAnalysisPtr>& list, size_t index, const StatAnalysisPtr& analysis) {
  list.insert(list.begin() + std::min(index, list.size()), analysis);
  emit_list_changed(list);
}

void Session::erase_analysis(std::vector<StatAnalysisPtr>& list, const StatAnalysisPtr& analysis) {
  std::erase(list, analysis);
  emit_list_changed(list);
}

// A removed quick analysis keeps the q-values of the others: hiding a result does not
// take back the test that was run.
void Session::emit_list_changed(const std::vector<StatAnalysisPtr>& list) {
  if (&list == &state_.qstats) emit qstatsChanged();
  else emit cstatsChanged();
}

}  // namespace morvane
