/*
 * Turns a StatAnalysis into a stored object and builds it again from one. On the way out each
 * variable becomes its index, looked up by address in the positions map; on the way in the index
 * selects a shared pointer from the variable vector. That vector must therefore hold the variables
 * in the order the map numbered them, and be complete before an analysis is decoded. Both
 * directions use the same key names, so a key changed on one side has to change on the other.
 */
#include "project/analysis_codec.h"

#include <cmath>
#include <stdexcept>

#include "project/optional_fields.h"
#include "project/table_codec.h"

namespace morvane {
namespace {

// The lookup goes by the object's address, not its content, so an equal copy of a stored variable
// is not found and ends in the exception.
size_t position_of(const StatvarPtr& variable, const VariablePositions& positions) {
  const auto it = positions.find(variable.get());
  if (it == positions.end()) throw std::invalid_argument("an analysis refers to no variable");
  return it->second;
}

// The subscript checks nothing itself; the table size goes to reference so that the index can be
// judged against it. The returned pointer shares ownership with the table's entry.
StatvarPtr variable_at(const StoredNode& node, const std::vector<StatvarPtr>& variables) {
  return variables[node.reference(variables.size(), "variable")];
}

// A variable {"variable": i}, a list of variables {"variables": [i, ...]} or {"number": x}.
StoredJson encode_item(const AnalysisItem& item, const VariablePositions& positions) {
  if (const auto* v = std::get_if<StatvarPtr>(&item)) return {{"variable", position_of(*v, positions)}};
  if (const auto* list = std::get_if<std::vector<StatvarPtr>>(&item)) {
    StoredJson ids = StoredJson::array();
    for (const auto& v : *list) ids.push_back(position_of(v, positions));
    return {{"variables", std::move(ids)}};
  }
  return {{"number", std::get<double>(item)}};
}

// The keys are tried in a fixed order and the first one present decides: {"variables": [0, 2]}
// gives a list of the first and third variables, while a node with both "variable" and "number"
// gives the variable. An empty list stays an empty list.
AnalysisItem decode_item(const StoredNode& node, const std::vector<StatvarPtr>& variables) {
  if (const auto one = node.find("variable")) return variable_at(*one, variables);
  if (const auto list = node.find("variables")) {
    std::vector<StatvarPtr> out;
    for (const auto& id : list->elements()) out.push_back(variable_at(id, variables));
    return out;
  }
  if (const auto number = node.find("number")) return number->number();
  // Has to leave by an exception, since no item is returned after it.
  node.fail("an item: a variable, a list of variables or a number");
}

std::vector<AnalysisItem> decode_items(const StoredNode& node, const std::vector<StatvarPtr>& variables) {
  std::vector<AnalysisItem> items;
  for (const auto& item : node.elements()) items.push_back(decode_item(item, variables));
  // The size is tested first, so front() is not reached on an empty list.
  if (items.size() < 2 || !std::holds_alternative<StatvarPtr>(items.front()))
    node.fail("a list of at least two items, the first of them a variable");
  return items;
}

// The test's main numbers: only what the test gave, finite numbers only.
std::optional<StoredJson> encode_numbers(const ResultNumbers& n) {
  StoredJson out = StoredJson::object();
  // Leaves out infinities and NaN instead of replacing them, so a stored list can be shorter than
  // its source: df {3, inf} becomes [3]. A list with nothing finite is still written, as an empty
  // one.
  const auto finite = [](const std::vector<double>& values) {
    StoredJson list = StoredJson::array();
    for (double x : values)
      if (std::isfinite(x)) list.push_back(x);
    return list;
  };
  // Value and name are tested separately, so a statistic that is not finite is dropped while its
  // name is kept.
  if (n.statistic && std::isfinite(*n.statistic)) out["statistic"] = *n.statistic;
  if (!n.statistic_name.empty()) out["statistic_name"] = n.statistic_name;
  if (!n.df.empty()) out["df"] = finite(n.df);
  if (n.effect_size && std::isfinite(*n.effect_size)) out["effect_size"] = *n.effect_size;
  if (!n.effect_size_name.empty()) out["effect_size_name"] = n.effect_size_name;
  if (!n.ci.empty()) out["ci"] = finite(n.ci);
  if (n.n) out["n"] = *n.n;
  // With nothing to store there is no "numbers" entry, and decode_analysis then leaves the numbers
  // as the new analysis has them.
  if (out.empty()) return std::nullopt;
  return out;
}

std::vector<double> decode_numbers_list(const StoredNode& node) {
  std::vector<double> out;
  for (const auto& x : node.elements()) out.push_back(x.number());
  return out;
}

// A missing key becomes an empty optional, string or list, the same states for which
// encode_numbers writes no key.
ResultNumbers decode_numbers(const StoredNode& node) {
  ResultNumbers n;
  n.statistic = read_optional(node, "statistic", stored_number);
  n.statistic_name = read_optional(node, "statistic_name", stored_text).value_or("");
  n.df = read_optional(node, "df", decode_numbers_list).value_or(std::vector<double>{});
  n.effect_size = read_optional(node, "effect_size", stored_number);
  n.effect_size_name = read_optional(node, "effect_size_name", stored_text).value_or("");
  n.ci = read_optional(node, "ci", decode_numbers_list).value_or(std::vector<double>{});
  n.n = read_optional(node, "n", [](const StoredNode& x) { return static_cast<long long>(x.integer()); });
  return n;
}

}  // namespace

StoredJson encode_analysis(const StatAnalysis& a, const VariablePositions& positions) {
  // Both shapes are checked before anything is encoded; decode_analysis reads these two entries
  // through stored_object.
  if (a.figure && !a.figure->is_object()) throw std::invalid_argument("the figure of an analysis is not an object");
  if (a.kmf_dict && !a.kmf_dict->is_object())
    throw std::invalid_argument("the survival curves of an analysis are not an object");
  const auto item = [&](const AnalysisItem& i) { return encode_item(i, positions); };
  StoredJson items = StoredJson::array();
  for (const auto& i : a.statvars) items.push_back(item(i));
  // These three entries are written whatever their value, and decode_analysis fetches them with at
  // rather than as optional ones.
  StoredJson out = {{"statvars", std::move(items)}, {"result_text", a.result_text}, {"success", a.success}};
  // A null v1 is skipped here because position_of would look up the null address.
  if (a.v1) out["v1"] = position_of(a.v1, positions);
  write_optional(out, "v2", a.v2, item);
  write_optional(out, "v3", a.v3, item);
  write_optional(out, "test", a.test);
  write_optional(out, "image_path", a.image_path);
  write_optional(out, "report_text", a.report_text);
  write_optional(out, "sig_p", a.sig_p);
  write_optional(out, "p_value", a.p_value);
  write_optional(out, "numbers", encode_numbers(a.numbers));
  write_optional(out, "q_value", a.q_value);
  write_optional(out, "q_tests", a.q_tests);
  write_optional(out, "figure", a.figure);
  write_optional(out, "fig_type", a.fig_type);
  write_optional(out, "contingency_table", a.contingency_table, encode_table);
  write_optional(out, "group_statistics", a.group_statistics, encode_group_statistics);
  write_optional(out, "pairwise_table", a.pairwise_table, encode_pairwise);
  write_optional(out, "pairwise_test", a.pairwise_test);
  write_optional(out, "anova_analysis", a.anova_analysis, encode_table);
  write_optional(out, "summary_table", a.summary_table, encode_table);
  write_optional(out, "kmf_dict", a.kmf_dict);
  // Written only where set, so that files of other analyses stay as they were.
  if (a.keep_derived_predictors) out["keep_derived_predictors"] = true;
  return out;
}

StatAnalysisPtr decode_analysis(const StoredNode& node, const std::vector<StatvarPtr>& variables) {
  const auto item = [&](const StoredNode& n) { return decode_item(n, variables); };
  auto a = std::make_shared<StatAnalysis>(decode_items(node.at("statvars"), variables));
  a->result_text = node.at("result_text").text();
  a->success = node.at("success").boolean();
  // Without the key, v1 keeps whatever the constructor gave it from the items, whereas v2 and v3
  // below are assigned in either case, so a missing key replaces their earlier value.
  if (const auto v1 = node.find("v1")) a->v1 = variable_at(*v1, variables);
  a->v2 = read_optional(node, "v2", item);
  a->v3 = read_optional(node, "v3", item);
  a->test = read_optional(node, "test", stored_text);
  a->image_path = read_optional(node, "image_path", stored_text);
  a->report_text = read_optional(node, "report_text", stored_text);
  a->sig_p = read_optional(node, "sig_p", stored_boolean);
  a->p_value = read_optional(node, "p_value", stored_number);
  if (const auto numbers = node.find("numbers")) a->numbers = decode_numbers(*numbers);
  a->q_value = read_optional(node, "q_value", stored_number);
  a->q_tests = read_optional(node, "q_tests", [](const StoredNode& n) { return static_cast<int>(n.integer()); });
  // A missing key means false, which is how encode_analysis stores false.
  a->keep_derived_predictors = read_optional(node, "keep_derived_predictors", stored_boolean).value_or(false);
  a->figure = read_optional(node, "figure", stored_object);
  a->fig_type = read_optional(node, "fig_type", stored_text);
  a->contingency_table = read_optional(node, "contingency_table", decode_table);
  a->group_statistics = read_optional(node, "group_statistics", decode_group_statistics);
  a->pairwise_table = read_optional(node, "pairwise_table", decode_pairwise);
  a->pairwise_test = read_optional(node, "pairwise_test", stored_text);
  a->anova_analysis = read_optional(node, "anova_analysis", decode_table);
  a->summary_table = read_optional(node, "summary_table", decode_table);
  a->kmf_dict = read_optional(node, "kmf_dict", stored_object);
  return a;
}

}  // namespace morvane
