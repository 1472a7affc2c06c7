#pragma once
// How an analysis is stored: every field, the optional ones only when present. Variables
// are stored once, in the file's table of variables; an analysis refers to them by position,
// so that after reading it shares them with the variable lists and with other analyses.

#include <unordered_map>
#include <vector>

#include "project/stored_node.h"
#include "analysis/statanalysis.h"

namespace morvane {

// Position of each stored variable in the file's table of variables.
using VariablePositions = std::unordered_map<const Statvar*, size_t>;

// Throws std::invalid_argument for an analysis that refers to no variable or holds a table
// or figure that cannot be stored.
StoredJson encode_analysis(const StatAnalysis& analysis, const VariablePositions& positions);
StatAnalysisPtr decode_analysis(const StoredNode& node, const std::vector<StatvarPtr>& variables);

}  // namespace morvane
