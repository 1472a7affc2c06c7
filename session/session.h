#pragma once
// Session: the document of the desktop program. It owns the user's work (the variables, the
// descriptives done, the quick and custom analyses and the flags a project stores) and is the
// only way to change it. Windows read it and listen to its signals; every change the user
// makes goes through its undo stack as a named command (session_commands.h), so it can be
// undone, marks what it makes stale and sets the modified state. Results the workers compute
// from the data (descriptives, quick statistics) are handed in without undo: they follow the
// data and are recomputed, not undone.
//
// Widget-free: it needs Qt Core and QUndoStack (Qt Gui), so the command line builds its
// projects through it too. Not thread-safe: use it on one thread (the user-interface thread);
// a worker gets a detached copy of what it reads (state_copy.h).

#include <QObject>
#include <QPointer>
#include <QUndoStack>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analysis/statanalysis.h"
#include "analysis/statvar.h"
#include "project/project_state.h"
#include "session/job_runner.h"

namespace morvane {

// A quick-statistics pair to compute again, with the data versions it must be computed on.
struct QuickPair {
  StatvarPtr first, second;  // in variable-list order
  uint64_t first_version = 0, second_version = 0;
  bool operator==(const QuickPair&) const = default;
};

// A pair computed again on copies of its variables; no analysis when the pair gives none.
struct RecomputedPair {
  QuickPair pair;
  StatAnalysisPtr analysis;
};

// The data versions of the variables an analysis was computed on.
using VersionStamp = std::map<const Statvar*, uint64_t>;

// The quick results a data change took out, and the variable's pairs that were waiting to be
// computed when it came.
struct DroppedQuick {
  TakenQuickResults taken;
  std::vector<QuickPair> waiting;
};

class Session : public QObject {
  Q_OBJECT

 public:
  explicit Session(QObject* parent = nullptr);
  ~Session() override;

  // --- what the work holds ---------------------------------------------------------------
  const std::vector<StatvarPtr>& variables() const { return state_.variables; }
  const std::vector<StatvarPtr>& desc_vars() const { return state_.desc_vars; }
  // The quick statistics, kept as their numbers (quick_results.h); null before a run.
  const std::shared_ptr<QuickResults>& quick() const { return state_.quick; }
  size_t quick_count() const { return state_.quick ? state_.quick->size() : 0; }
  // Every quick analysis whole, in order: for small tables (reports of every result, tests).
  std::vector<StatAnalysisPtr> quick_analyses() const;
  // From this many results on, the false discovery adjustment after a change runs on a
  // worker: the old q-values stand until it ends.
  static constexpr size_t kAdjustOnWorkerFrom = 200000;
  // True for an analysis of the quick statistics (not a custom one of the same pair).
  bool is_quick(const StatAnalysis& analysis) const;
  const std::vector<StatAnalysisPtr>& cstats() const { return state_.cstats; }
  bool gen_desc() const { return state_.gen_desc; }
  bool gen_qstat() const { return state_.gen_qstat; }
  bool gen_cstat() const { return state_.gen_cstat; }
  // The data file or project the work came from (empty before the first load), and the
  // project it was last saved to or opened from (empty when none).
  const std::string& source_path() const { return source_path_; }
  const std::string& project_path() const { return project_path_; }
  // What the window title names: the project's or the data file's name, "Untitled" before.
  std::string display_name() const;
  // The state a project file stores; its lists share the session's objects.
  const ProjectState& state() const { return state_; }
  bool empty() const { return state_.variables.empty(); }

  // --- replacing the work (the undo stack starts empty again) -----------------------------
  // A freshly read data file: its variables, nothing generated, nothing to save yet; the
  // choices it was read with, when the user made them.
  void load_variables(std::vector<StatvarPtr> variables, std::string source_path,
                      std::optional<LoadOptions> load_options = std::nullopt);
  // A project's state as read from `source_path`; `modified` for a recovered session, which
  // is not saved anywhere yet.
  void restore(ProjectState state, std::string source_path, bool modified = false);
  // Throws ProjectError (project_file.h); the work is unchanged then.
  void open_project(const std::filesystem::path& path);
  // Throws ProjectError. The work is unchanged and the undo stack is kept: a saved session
  // can still be undone.
  void save_project(const std::filesystem::path& path);
  void clear();

  // --- results the workers deliver (no undo) ----------------------------------------------
  void set_desc_vars(std::vector<StatvarPtr> done, bool generated);
  // Quick statistics as whole analyses (kept whole for good), given their q-values when
  // `generated`.
  void set_qstats(const std::vector<StatAnalysisPtr>& analyses, bool generated);
  // Quick statistics as a store: an empty one a run is about to fill (not generated), or the
  // results of a finished run; null for none.
  void set_quick(std::shared_ptr<QuickResults> results, bool generated);
  // Results of the running battery, in pair order after those the store holds, with the
  // analyses made whole for the cache.
  void add_quick(const std::vector<QuickResult>& results, const std::vector<StatAnalysisPtr>& wholes);
  // The run ended: the store takes the q-values of the run's own store (`adjusted`, holding
  // every result, also those the user removed meanwhile) and counts as generated.
  void finish_quick(const QuickResults& adjusted);
  void set_gen_cstat(bool generated);
  // Quick analyses computed again for pairs of stale_quick_pairs() (quick_recompute.h): those
  // whose pair still waits with the versions they were computed on take the session's own
  // variables and their place in pair order; the rest are dropped.
  void add_recomputed_qstats(std::vector<RecomputedPair> results);

  // --- changes to the work: one undoable command each --------------------------------------
  // Each throws std::exception (and pushes nothing) when the change cannot be made.
  void change_type(const StatvarPtr& variable, const std::string& new_type);
  void remove_outliers(const StatvarPtr& variable);
  void remove_analysis(const StatAnalysisPtr& analysis);
  void add_custom_analyses(std::vector<StatAnalysisPtr> analyses);
  // A figure (and its plot type) saved from the plot editor, for a variable or an analysis.
  void save_figure(const StatvarPtr& variable, Figure figure, std::string fig_type);
  void save_figure(const StatAnalysisPtr& analysis, Figure figure, std::string fig_type);
  // A custom analysis run again on the present data replaces its results in place.
  void replace_results(const StatAnalysisPtr& analysis, const StatAnalysis& rerun);

  QUndoStack& undo_stack() { return undo_; }
  // While a worker reads the session's own variables (generating descriptives or quick
  // statistics, an export), their data must not change: the data changes above throw, and
  // undo and redo wait (the windows disable them). Calls nest; each begin needs its end.
  void begin_reading();
  void end_reading();
  bool reading() const { return readers_ > 0; }
  // Every worker on the work runs here; replacing the work stops and joins them all.
  JobRunner& jobs() { return jobs_; }
  const JobRunner& jobs() const { return jobs_; }
  bool modified() const { return !undo_.isClean() || modified_without_undo_; }

  // --- what follows the data ---------------------------------------------------------------
  // A counter that changes with every change of the variable's data or type (and returns to
  // its earlier value when the change is undone).
  uint64_t version(const Statvar& variable) const;
  // A custom analysis computed on data that has changed since: "out of date – run again".
  bool is_stale(const StatAnalysis& analysis) const;
  // The quick pairs dropped by changes and waiting to be computed again.
  const std::vector<QuickPair>& stale_quick_pairs() const { return stale_pairs_; }

 signals:
  // Everything is new (load, open, restore, clear).
  void workReplaced();
  // The variable's type, data, descriptives or figure changed.
  void variableChanged(const StatvarPtr& variable);
  // A variable joined or left the list (a computed variable, for instance).
  void variablesChanged();
  void descVarsChanged();
  void qstatsChanged();
  void cstatsChanged();
  // An analysis's results or figure changed in place.
  void analysisChanged(const StatAnalysisPtr& analysis);
  // Quick pairs were dropped and want computing again (stale_quick_pairs()).
  void quickPairsStale();
  void modifiedChanged(bool modified);
  void readingChanged(bool reading);

 private:
  friend class SessionCommand;

  // The raw edits the commands make; each emits what it changed.
  void swap_variable(const StatvarPtr& variable, Statvar& other, uint64_t& other_version);
  void insert_variable(size_t index, const StatvarPtr& variable);
  void erase_variable(const StatvarPtr& variable);
  DroppedQuick drop_quick_pairs_of(const StatvarPtr& variable);
  void put_back_quick(const StatvarPtr& variable, const DroppedQuick& dropped);
  void erase_quick(const QuickResult& result);
  void adjust_quick_q_values();
  JobRunner::Id adjusting_ = 0;
  bool adjust_again_ = false;
  void insert_quick(const QuickResult& result, const StatAnalysisPtr& analysis, bool kept);
  void insert_analysis(std::vector<StatAnalysisPtr>& list, size_t index, const StatAnalysisPtr& analysis);
  void erase_analysis(std::vector<StatAnalysisPtr>& list, const StatAnalysisPtr& analysis);
  VersionStamp current_stamp(const StatAnalysis& analysis) const;
  void set_modified_without_undo(bool modified);
  void replace_all(ProjectState state, std::string source_path);

  ProjectState state_;
  std::string source_path_;
  std::string project_path_;
  QUndoStack undo_;
  bool modified_without_undo_ = false;  // a recovered session
  int readers_ = 0;
  void require_not_reading() const;
  uint64_t next_version_ = 1;
  std::map<const Statvar*, uint64_t> versions_;  // absent: 0, the version as loaded
  // The variable versions each custom analysis was computed on.
  std::map<const StatAnalysis*, VersionStamp> computed_on_;
  std::vector<QuickPair> stale_pairs_;
  JobRunner jobs_;  // last: its workers end before the work they read goes
};

// Keeps a session reading (Session::begin_reading) for its lifetime; nothing without one.
class ReadingHold {
 public:
  explicit ReadingHold(Session* session) : session_(session) {
    if (session_) session_->begin_reading();
  }
  ~ReadingHold() {
    if (session_) session_->end_reading();
  }
  ReadingHold(const ReadingHold&) = delete;
  ReadingHold& operator=(const ReadingHold&) = delete;

 private:
  QPointer<Session> session_;
};

}  // namespace morvane
