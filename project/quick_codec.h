#pragma once
// How quick statistics kept as their numbers are stored: one byte string per field over all
// results (the places of both variables in the file's table of variables, the test, the
// significance, the p- and q-value), so that millions of results take a few bytes each and
// are read back without a node per number. Analyses kept whole are stored with the others
// and referred to by position.
//
//   {"width", "q_tests", "size", "first", "second", "test", "sig", "p", "q",
//    "kept": [[result place, analysis position], ...], "lines": [how the table was prepared]}

#include <vector>

#include "analysis/quick_results.h"
#include "project/analysis_codec.h"
#include "project/stored_node.h"

namespace morvane {

// Where the kept analyses sit in the file's table of analyses.
using AnalysisPositions = std::unordered_map<const StatAnalysis*, size_t>;

StoredJson encode_quick_results(const QuickResults& results, const VariablePositions& variables,
                                const AnalysisPositions& analyses);
// Throws DamagedProject naming the field that is wrong.
QuickResults decode_quick_results(const StoredNode& node, const std::vector<StatvarPtr>& variables,
                                  const std::vector<StatAnalysisPtr>& analyses);

}  // namespace morvane
