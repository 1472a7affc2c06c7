#include "session/prepared_table.h"

#include <algorithm>

#include "data/prep/prep_error.h"

namespace morvane {
namespace {

constexpr const char* kHowToChange =
    " To change them, open the data file again and define the steps anew; a project saved after that keeps "
    "what changing them needs.";

// The steps line up the loaded variables row by row; variables of unequal length (a damaged
// file) cannot be prepared.
bool of_one_length(const std::vector<StatvarPtr>& variables) {
  return std::all_of(variables.begin(), variables.end(),
                     [&](const StatvarPtr& v) { return v->data.size() == variables.front()->data.size(); });
}

}  // namespace

void PreparedTable::load(std::vector<StatvarPtr> variables) {
  source_ = std::move(variables);
  steps_ = {};
  fixed_reason_.clear();
  prepared_ = prepare_variables(source_, steps_);
}

void PreparedTable::restore(std::vector<StatvarPtr> variables, prep::Preparation steps,
                            std::vector<StatvarPtr> unprepared) {
  steps_ = std::move(steps);
  fixed_reason_.clear();
  if (!steps_.defines_steps()) {
    // The variables are the table as loaded; inactive filters stay for switching on.
    source_ = std::move(variables);
    prepared_ = prepare_variables(source_, steps_);
    return;
  }
  if (unprepared.empty())
    return keep_fixed(std::move(variables),
                      "This project was saved without its table as loaded, so its preparation steps are shown but "
                      "cannot be changed." + std::string(kHowToChange));
  if (!of_one_length(unprepared))
    return keep_fixed(std::move(variables),
                      "The table as loaded that this project keeps has variables of unequal length, so its "
                      "preparation steps are shown but cannot be changed." + std::string(kHowToChange));
  // The stored prepared variables keep their descriptives, figures and changes and are shown
  // as they are; preparing again gives the lines every new analysis carries.
  PreparedVariables again;
  try {
    again = prepare_variables(unprepared, steps_);
  } catch (const prep::PrepError& e) {
    return keep_fixed(std::move(variables), "The preparation steps of this project do not apply to the table it "
                                            "keeps (" + std::string(e.what()) + "), so they are shown but cannot be "
                                            "changed." + std::string(kHowToChange));
  }
  source_ = std::move(unprepared);
  prepared_ = {};
  prepared_.described.variables = std::move(variables);
  prepared_.lines = std::move(again.lines);
  prepared_.weight_suggestion = std::move(again.weight_suggestion);
}

void PreparedTable::keep_fixed(std::vector<StatvarPtr> variables, std::string reason) {
  source_ = variables;
  prepared_ = {};
  prepared_.described.variables = std::move(variables);
  fixed_reason_ = std::move(reason);
}

PreparedVariables PreparedTable::preview(const prep::Preparation& steps) const {
  if (!can_change()) throw prep::PrepError(fixed_reason_);
  return prepare_variables(source_, steps);
}

void PreparedTable::set(prep::Preparation steps, PreparedVariables prepared) {
  steps_ = std::move(steps);
  prepared_ = std::move(prepared);
}

}  // namespace morvane
