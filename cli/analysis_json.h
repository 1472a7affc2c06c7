#pragma once
// Analyses as JSON: test, items, success, sig_p, texts, fig_type, the main numbers as typed
// fields (statistic, statistic_name, df, p_value, effect_size, effect_size_name, ci, n; null
// or empty where the test has none) and the tables it carries.

#include <nlohmann/json.hpp>

#include "data/data_table.h"
#include "analysis/statanalysis.h"

namespace morvane::cli {

// {"index": [...], "columns": [...], "data": [[...]]}, missing cells null.
nlohmann::ordered_json table_json(const DataTable& table);
nlohmann::ordered_json value_json(const Value& value);
nlohmann::ordered_json analysis_json(const StatAnalysis& analysis);

}  // namespace morvane::cli
