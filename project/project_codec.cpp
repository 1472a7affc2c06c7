/*
 * Turns the whole project state into one record and back, keeping objects that several lists share
 * as single objects. Encoding first collects the distinct variables and analyses by address, then
 * writes each once into a table and replaces the pointers in the lists with positions in these
 * tables. Decoding goes the opposite way: variables first, then the analyses that refer to them,
 * then the lists that refer to both. Collection has to be complete before anything is encoded,
 * because the position tables are handed to the other codecs.
 */
#include "project/project_codec.h"

#include <stdexcept>
#include <string>
#include <unordered_map>

#include "project/analysis_codec.h"
#include "project/load_options_codec.h"
#include "project/optional_fields.h"
#include "project/quick_codec.h"
#include "project/preparation_codec.h"
#include "project/statvar_codec.h"

namespace morvane {
namespace {

// Objects in the order they are first met, each once.
template <class T>
class FirstUse {
 public:
  // Identity is the address, so two equal but separate objects get two entries. The current length
  // of order_ becomes the position of a new object: adding A, B, A gives A position 0 and B
  // position 1, and the second A changes nothing. A null pointer is refused here, before it can be
  // dereferenced while encoding. Only raw pointers are kept, so the state must outlive this table.
  void add(const std::shared_ptr<T>& object, const char* what) {
    if (!object) throw std::invalid_argument(std::string("a list holds no ") + what);
    if (positions_.emplace(object.get(), order_.size()).second) order_.push_back(object.get());
  }
  // The object must have been added before; at throws std::out_of_range for one that was not.
  size_t position(const std::shared_ptr<T>& object) const { return positions_.at(object.get()); }
  const std::vector<const T*>& order() const { return order_; }
  const std::unordered_map<const T*, size_t>& positions() const { return positions_; }

 private:
  std::vector<const T*> order_;
  std::unordered_map<const T*, size_t> positions_;
};

// An item holds either one variable or a list of them; an item holding anything else adds nothing.
void add_item(FirstUse<Statvar>& variables, const AnalysisItem& item) {
  if (const auto* v = std::get_if<StatvarPtr>(&item)) variables.add(*v, "variable");
  if (const auto* list = std::get_if<std::vector<StatvarPtr>>(&item))
    for (const auto& v : *list) variables.add(v, "variable");
}

// Must reach all the variables that encode_analysis will look up by position, including ones that
// appear in none of the window's lists. A new variable field in StatAnalysis has to be added here
// as well.
void add_variables_of(FirstUse<Statvar>& variables, const StatAnalysis& a) {
  for (const auto& item : a.statvars) add_item(variables, item);
  if (a.v1) variables.add(a.v1, "variable");
  for (const auto* item : {&a.v2, &a.v3})
    if (*item) add_item(variables, **item);
}

template <class T>
StoredJson positions_of(const std::vector<std::shared_ptr<T>>& list, const FirstUse<T>& table) {
  StoredJson out = StoredJson::array();
  for (const auto& object : list) out.push_back(table.position(object));
  return out;
}

// Copies the shared pointer out of the table, so equal positions give the same object. With
// positions [2, 0, 2] the first and third entries point to one object, and a change made through
// either is seen through both.
template <class T, class Table>
std::vector<std::shared_ptr<T>> objects_at(const StoredNode& node, const Table& table, const char* what) {
  std::vector<std::shared_ptr<T>> out;
  for (const auto& position : node.elements()) out.push_back(table[position.reference(table.size(), what)]);
  return out;
}

// The object and string tests come before find and text, so that content of an entirely different
// shape gets the plain "not a project" message rather than one about a single member. The version
// has to match exactly: older and newer numbers are both refused, so raising kProjectFormatVersion
// shuts out existing files unless this check changes too.
void check_format(const StoredNode& root) {
  const auto format = root.json().is_object() ? root.find("format") : std::nullopt;
  if (!format || !format->json().is_string() || format->text() != kProjectFormatName)
    throw DamagedProject("The file is not a Morvane project: its content is not a project record.");
  const int64_t version = root.at("version").integer();
  if (version != kProjectFormatVersion)
    throw DamagedProject("The project file has format version " + std::to_string(version) +
                         ", but this version of Morvane reads format version " +
                         std::to_string(kProjectFormatVersion) + ".");
}

}  // namespace

StoredJson encode_project(const ProjectState& state) {
  FirstUse<Statvar> variables;
  FirstUse<StatAnalysis> analyses;
  // The loaded variables matter only to the steps: without any they are `variables` anyway.
  const bool prepared = state.preparation.defines_steps();
  const std::vector<StatvarPtr> none;
  // The empty list stands in when there are no steps, so the loops and the test further down need
  // no special case.
  const auto& unprepared = prepared ? state.unprepared : none;
  // The order of these loops fixes the positions in the file. The loaded table comes first, so its
  // distinct variables take positions from 0 upwards, and desc_vars normally adds nothing new.
  for (const auto* list : {&state.variables, &state.desc_vars, &unprepared})
    for (const auto& v : *list) variables.add(v, "variable");
  for (const auto* list : {&state.qstats, &state.cstats})
    for (const auto& a : *list) analyses.add(a, "analysis");
  if (state.quick) {
    for (const auto& v : state.quick->variables()) variables.add(v, "variable");
    for (const auto& [k, whole] : state.quick->kept()) analyses.add(whole, "analysis");
  }
  // Runs only after the last analysis has been collected, including those kept by the quick
  // results, and before the first encode_analysis, which receives the finished variable positions.
  for (const auto* a : analyses.order()) add_variables_of(variables, *a);

  StoredJson stored_variables = StoredJson::array();
  for (const auto* v : variables.order()) stored_variables.push_back(encode_statvar(*v));
  StoredJson stored_analyses = StoredJson::array();
  for (const auto* a : analyses.order()) stored_analyses.push_back(encode_analysis(*a, variables.positions()));

  // Five members follow. Format and version must stay the first two, because loading checks the
  // head of the record after two entries, before the rest is decoded.
  StoredJson record = object_with_room(5);
  record["format"] = kProjectFormatName;
  record["version"] = kProjectFormatVersion;
  record["variables"] = std::move(stored_variables);
  record["analyses"] = std::move(stored_analyses);
  record["state"] = {{"variables", positions_of(state.variables, variables)},
                     {"desc_vars", positions_of(state.desc_vars, variables)},
                     {"qstats", positions_of(state.qstats, analyses)},
                     {"cstats", positions_of(state.cstats, analyses)},
                     {"gen_desc", state.gen_desc},
                     {"gen_qstat", state.gen_qstat},
                     {"gen_cstat", state.gen_cstat},
                     {"random_seed", static_cast<int64_t>(state.random_seed)}};
  write_optional(record["state"], "load_options", state.load_options, encode_load_options);
  if (state.quick)
    record["state"]["quick"] = encode_quick_results(*state.quick, variables.positions(), analyses.positions());
  // The user's changes of prepared variables are kept with the steps, to be made again when
  // the steps change after reopening.
  if (prepared || state.preparation.has_variable_changes())
    record["state"]["preparation"] = encode_preparation(state.preparation);
  // Nonempty only when there are steps, so user changes of variables alone store a preparation
  // without this list.
  if (!unprepared.empty()) record["state"]["unprepared"] = positions_of(unprepared, variables);
  return record;
}

void check_project_head(StoredJson& head) { check_format(StoredNode(head, "")); }

// The record is taken by reference and not const because decoding moves figures out of it; it
// should not be decoded a second time.
ProjectState decode_project(StoredJson& record) {
  const StoredNode root(record, "");
  check_format(root);
  std::vector<StatvarPtr> variables;
  // Each stored variable becomes one shared object here, and the lists, analyses and quick results
  // below all take it from this table.
  for (const auto& v : root.at("variables").elements()) variables.push_back(std::make_shared<Statvar>(decode_statvar(v)));
  std::vector<StatAnalysisPtr> analyses;
  for (const auto& a : root.at("analyses").elements()) analyses.push_back(decode_analysis(a, variables));

  const auto state = root.at("state");
  ProjectState out;
  out.variables = objects_at<Statvar>(state.at("variables"), variables, "variable");
  out.desc_vars = objects_at<Statvar>(state.at("desc_vars"), variables, "variable");
  out.qstats = objects_at<StatAnalysis>(state.at("qstats"), analyses, "analysis");
  out.cstats = objects_at<StatAnalysis>(state.at("cstats"), analyses, "analysis");
  out.gen_desc = state.at("gen_desc").boolean();
  out.gen_qstat = state.at("gen_qstat").boolean();
  out.gen_cstat = state.at("gen_cstat").boolean();
  // Reverses the signed cast made when saving. A seed of 2^64 - 1 is stored as -1 and comes back
  // as 2^64 - 1, so the negative number is valid and must not be refused.
  if (const auto seed = state.find("random_seed")) out.random_seed = static_cast<uint64_t>(seed->integer());
  out.load_options = read_optional(state, "load_options", decode_load_options);
  if (const auto quick = state.find("quick"))
    out.quick = std::make_shared<QuickResults>(decode_quick_results(*quick, variables, analyses));
  // Has to be read before the loop at the end, which takes the category orders from it. Without
  // this member the preparation stays empty and that loop sets nothing.
  if (const auto preparation = state.find("preparation")) out.preparation = decode_preparation(*preparation);
  if (const auto unprepared = state.find("unprepared"))
    out.unprepared = objects_at<Statvar>(*unprepared, variables, "variable");
  // The stored columns do not carry a chosen order of categories; the preparation does, and
  // the tables, summaries and figures of the reopened work follow it again.
  for (const auto& v : variables)
    if (const auto order = out.preparation.category_orders.find(v->name); order != out.preparation.category_orders.end())
      v->data.set_category_order(order->second);
  return out;
}

}  // namespace morvane
