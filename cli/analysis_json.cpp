/*
 * Builds the JSON for one analysis in an ordered object, so keys come out in the order they are
 * assigned. analysis_json is the top of the path: it fills in the verdict, texts and main numbers
 * first, then adds whichever tables the analysis carries. Cells of general tables and the group
 * labels of group statistics go through value_json, which decides how each kind of value looks.
 * Nothing here keeps state between calls or changes the analysis it is given.
 */
#include "cli/analysis_json.h"

#include "analysis/false_discovery.h"

#include <cmath>

namespace morvane::cli {
namespace {

using json = nlohmann::ordered_json;

// Variables appear by name only, a list of them as an array of names. Any item that is neither
// must hold a double, or std::get throws.
json item_json(const AnalysisItem& item) {
  if (const auto* v = std::get_if<StatvarPtr>(&item)) return (*v)->name;
  if (const auto* list = std::get_if<std::vector<StatvarPtr>>(&item)) {
    json names = json::array();
    for (const auto& v : *list) names.push_back(v->name);
    return names;
  }
  return std::get<double>(item);
}

// `labels` must name exactly the leading group cells the row type pushes, since the six statistics
// are appended after them. With "Group 1" and "Group 2" there are 8 columns, and each row has 2 +
// 1 + 5 = 8 cells.
template <class Row>
json group_rows_json(const std::vector<Row>& rows, std::vector<std::string> labels) {
  json out;
  for (const char* c : {"N", "Mean", "SD", "SE", "CI Low", "CI High"}) labels.emplace_back(c);
  out["columns"] = labels;
  out["data"] = json::array();
  for (const auto& r : rows) {
    json cells = json::array();
    // Only the matching branch is instantiated, so a row type need not have the other's fields.
    if constexpr (std::is_same_v<Row, GroupStatisticsRow>) {
      cells.push_back(value_json(r.group));
    } else {
      cells.push_back(value_json(r.first));
      cells.push_back(value_json(r.second));
    }
    cells.push_back(r.n);
    for (double x : {r.mean, r.sd, r.se, r.ci_low, r.ci_high}) cells.push_back(std::isnan(x) ? json(nullptr) : json(x));
    out["data"].push_back(cells);
  }
  return out;
}

json group_statistics_json(const GroupStatisticsRows& rows) {
  if (const auto* one = std::get_if<GroupStatistics>(&rows)) return group_rows_json(*one, {"Group"});
  return group_rows_json(std::get<GroupStatistics2>(rows), {"Group 1", "Group 2"});
}

// A single table is written directly, several as an object keyed by label. A repeated label would
// overwrite the earlier table.
json pairwise_json(const PairwiseTables& tables) {
  if (const auto* one = std::get_if<DataTable>(&tables)) return table_json(*one);
  json out = json::object();
  for (const auto& [label, table] : std::get<std::vector<std::pair<std::string, DataTable>>>(tables))
    out[label] = table_json(table);
  return out;
}

json optional_number(const std::optional<double>& x) {
  return x && std::isfinite(*x) ? json(*x) : json(nullptr);
}

json name_or_null(const std::string& name) { return name.empty() ? json(nullptr) : json(name); }

// A non-finite value becomes null instead of being dropped, so positions hold: {2.5, infinity}
// gives [2.5, null].
json numbers_json(const std::vector<double>& values) {
  json out = json::array();
  for (double x : values) out.push_back(std::isfinite(x) ? json(x) : json(nullptr));
  return out;
}

// The test's main numbers as typed fields, so scripts need not read them out of the texts.
void add_number_fields(json& out, const StatAnalysis& a) {
  const ResultNumbers& n = a.numbers;
  out["statistic"] = optional_number(n.statistic);
  out["statistic_name"] = name_or_null(n.statistic_name);
  out["df"] = numbers_json(n.df);
  out["p_value"] = optional_number(a.p_value);
  out["effect_size"] = optional_number(n.effect_size);
  out["effect_size_name"] = name_or_null(n.effect_size_name);
  out["ci"] = numbers_json(n.ci);
  out["n"] = n.n ? json(*n.n) : json(nullptr);
}

}  // namespace

// The case numbers are positions in the Value variant; reordering its alternatives means
// renumbering here, or std::get throws.
json value_json(const Value& v) {
  switch (v.index()) {
    case 0: return nullptr;
    case 1: return std::get<int64_t>(v);
    case 2: return std::isnan(std::get<double>(v)) ? json(nullptr) : json(std::get<double>(v));
    case 3: return std::get<bool>(v);
    case 4: return std::get<std::string>(v);
    default: return to_text(v);
  }
}

json table_json(const DataTable& table) {
  json out;
  // Set as an array up front so that a table without rows gives [] and not null.
  out["index"] = json::array();
  for (const auto& label : table.index) out["index"].push_back(value_json(label));
  out["columns"] = table.columns;
  out["data"] = json::array();
  for (const auto& row : table.rows) {
    json cells = json::array();
    for (const auto& cell : row) cells.push_back(value_json(cell));
    out["data"].push_back(cells);
  }
  return out;
}

json analysis_json(const StatAnalysis& a) {
  json out;
  out["test"] = a.test ? json(*a.test) : json(nullptr);
  out["items"] = json::array();
  for (const auto& item : a.statvars) out["items"].push_back(item_json(item));
  out["success"] = a.success;
  out["sig_p"] = a.sig_p ? json(*a.sig_p) : json(nullptr);
  // Without a q-value both keys are left out, unlike sig_p, which is then null.
  if (a.q_value) {
    out["q_value"] = *a.q_value;
    out["sig_q"] = significant_after_adjustment(a);
  }
  const VerdictTexts texts = texts_with_verdict(a);
  out["result_text"] = texts.result_text;
  // The analysis's own report_text only decides between text and null; the wording comes from
  // texts_with_verdict.
  out["report_text"] = a.report_text ? json(texts.report_text) : json(nullptr);
  out["fig_type"] = a.fig_type ? json(*a.fig_type) : json(nullptr);
  add_number_fields(out, a);
  // From here on a missing part leaves its key out, so readers must test for the key.
  if (a.group_statistics) out["group_statistics"] = group_statistics_json(*a.group_statistics);
  if (a.contingency_table) out["contingency_table"] = table_json(*a.contingency_table);
  if (a.pairwise_table) out["pairwise_table"] = pairwise_json(*a.pairwise_table);
  if (a.pairwise_test) out["pairwise_test"] = *a.pairwise_test;
  if (a.anova_analysis) out["anova_analysis"] = table_json(*a.anova_analysis);
  if (a.summary_table) out["summary_table"] = table_json(*a.summary_table);
  return out;
}

}  // namespace morvane::cli
