#pragma once
// The user's preparation of a table, kept as definitions (expression texts, rules, codes)
// rather than results, so a project can show and redo them. Applied in a fixed order:
// missing-value codes, computed variables (each may use those before it), recodes (each may
// use the computed variables), the orders of categories, the filter, and last the case weight.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/column.h"
#include "data/prep/filters.h"
#include "data/prep/missing_codes.h"
#include "data/prep/recode.h"

namespace morvane::prep {

struct ComputedVariable {
  std::string name;
  std::string expression;
};

// Cells the user removed from a variable (outliers), by the row labels of the table as loaded.
struct RemovedCells {
  std::string variable;
  std::vector<int64_t> rows;
  bool operator==(const RemovedCells&) const = default;
};

struct Preparation {
  std::map<std::string, MissingCodes> missing_codes;  // by variable name
  std::vector<ComputedVariable> computed;
  std::vector<Recode> recodes;
  std::map<std::string, std::vector<std::string>> category_orders;  // by variable name
  FilterSet filter;
  std::optional<std::string> weight;  // the frequency-weight variable
  // The user's own changes of prepared variables (a type chosen, outliers removed). They are
  // made on the variables the steps give, which every change of the steps makes anew from the
  // table as loaded, so they are kept here and made again each time: the types by variable
  // name, the removed cells after the filter (while the rows still have their labels) and
  // before the weight. They hold for variables made by steps too.
  std::map<std::string, std::string> types;
  std::vector<RemovedCells> removed;

  // No step: the variables are the table as loaded. The user's changes are not steps; with no
  // step they are made on the loaded variables themselves.
  bool empty() const;
  // Some step is defined, switched on or not (a filter kept by name but off is one): what a
  // project keeps the table as loaded for.
  bool defines_steps() const { return !empty() || !filter.filters.empty(); }
  bool has_variable_changes() const { return !types.empty() || !removed.empty(); }
};

// A table's variables by name, all of one length with the same row labels.
struct NamedColumns {
  std::vector<std::string> names;
  std::vector<Column> columns;
};

struct PreparedColumns {
  NamedColumns table;          // the given variables, then the new ones in step order;
                               // without the weight variable, which the weighting uses up
  size_t source_rows = 0;      // rows before the filter
  size_t kept_rows = 0;        // rows the filter kept
  uint64_t cases = 0;          // cases after weighting (kept_rows without a weight)
  std::string filter;          // the active filter's description; empty without one
  std::optional<std::string> weight;

  // The lines every analysis, card and document of the prepared table carries:
  // "Analysis of 152 of 344 rows: species == "Adelie"" and
  // "Cases weighted by Freq (2201 cases from 32 rows)."
  std::vector<std::string> lines() const;
};

// `name` as a new variable's name: letters, digits and underscores, not starting with a
// digit, no name of `taken`. Throws PrepError saying what is wrong.
void check_new_name(const std::string& name, const std::vector<std::string>& taken);

// Applies every step to the given columns (pass a copy to keep them). Throws PrepError
// naming the step and the place of the first fault.
PreparedColumns prepare(NamedColumns table, const Preparation& steps);

}  // namespace morvane::prep
