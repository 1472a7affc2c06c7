/*
 * Converts the preparation steps to a stored object and back. Encoding writes a section only when
 * it has content, and decoding treats a missing section as empty, so the two sides have to agree
 * on member names and on which members depend on others. Codes, recode rules and category orders
 * are stored as text and go back through the prep parsers, whose errors are turned into
 * DamagedProject with the place in the file. Computed and filter expressions are copied as plain
 * text and are not parsed here.
 */
#include "project/preparation_codec.h"

#include "data/classify.h"
#include "data/prep/prep_error.h"

namespace morvane {
namespace {

// The kind decides which other members exist: low and high for a reverse recode, rules and
// others_missing for a map. decode_recode asks for exactly the same set, so a member added to one
// branch here needs its counterpart there.
StoredJson encode_recode(const prep::Recode& r) {
  StoredJson out = {{"kind", r.kind == prep::Recode::Kind::Reverse ? "reverse" : "map"},
                    {"source", r.source},
                    {"target", r.target}};
  if (r.kind == prep::Recode::Kind::Reverse) {
    out["low"] = r.low;
    out["high"] = r.high;
  } else {
    out["rules"] = prep::recode_rules_text(r.rules);
    out["others_missing"] = r.others_missing;
  }
  return out;
}

// A step's text that our own parser reads; a fault of the text is a damaged file.
template <class Parse>
auto parsed(const StoredNode& node, Parse parse) {
  // Only PrepError is translated, so a failure raised by node.text() itself, such as a value of
  // the wrong kind, passes through with its own message. The new message joins the node's place to
  // the parser's reason, which alone would not tell the user where in the file the text stands.
  try {
    return parse(node.text());
  } catch (const prep::PrepError& e) {
    throw DamagedProject("The project file is damaged: " + node.where() + " does not read: " + e.what());
  }
}

prep::Recode decode_recode(const StoredNode& node) {
  prep::Recode r;
  const std::string& kind = node.at("kind").text();
  // The kind is checked before it is mapped, because the conditional on the next line would
  // otherwise take any unknown text for a map.
  if (kind != "map" && kind != "reverse") node.at("kind").fail("\"map\" or \"reverse\"");
  r.kind = kind == "reverse" ? prep::Recode::Kind::Reverse : prep::Recode::Kind::Map;
  r.source = node.at("source").text();
  r.target = node.at("target").text();
  // Members belonging to the other kind are not looked at: a reverse recode that also carries
  // rules is read without them, and r.rules keeps its default.
  if (r.kind == prep::Recode::Kind::Reverse) {
    r.low = node.at("low").number();
    r.high = node.at("high").number();
  } else {
    r.rules = parsed(node.at("rules"), [](const std::string& t) { return prep::parse_recode_rules(t); });
    r.others_missing = node.at("others_missing").boolean();
  }
  return r;
}

}  // namespace

StoredJson encode_preparation(const prep::Preparation& steps) {
  StoredJson out = StoredJson::object();
  // A section is built only when it has entries, so preparation without any steps is stored as an
  // empty object, which decodes to a default Preparation.
  if (!steps.missing_codes.empty()) {
    StoredJson codes = StoredJson::object();
    for (const auto& [name, c] : steps.missing_codes) codes[name] = prep::missing_codes_text(c);
    out["missing_codes"] = std::move(codes);
  }
  if (!steps.computed.empty()) {
    out["computed"] = StoredJson::array();
    for (const auto& c : steps.computed) out["computed"].push_back({{"name", c.name}, {"expression", c.expression}});
  }
  if (!steps.recodes.empty()) {
    out["recodes"] = StoredJson::array();
    for (const auto& r : steps.recodes) out["recodes"].push_back(encode_recode(r));
  }
  if (!steps.category_orders.empty()) {
    StoredJson orders = StoredJson::object();
    for (const auto& [name, order] : steps.category_orders) orders[name] = prep::category_order_text(order);
    out["category_orders"] = std::move(orders);
  }
  // The join is stored together with the filters and only then. A join chosen while there are no
  // filters is therefore not kept, and reading gives the default one.
  if (!steps.filter.filters.empty()) {
    out["filters"] = StoredJson::array();
    for (const auto& f : steps.filter.filters)
      out["filters"].push_back({{"name", f.name}, {"expression", f.expression}, {"active", f.active}});
    out["filter_join"] = steps.filter.join == prep::FilterJoin::All ? "and" : "or";
  }
  if (steps.weight) out["weight"] = *steps.weight;
  if (!steps.types.empty()) {
    StoredJson types = StoredJson::object();
    for (const auto& [name, type] : steps.types) types[name] = type;
    out["types"] = std::move(types);
  }
  if (!steps.removed.empty()) {
    out["removed"] = StoredJson::array();
    for (const auto& r : steps.removed) out["removed"].push_back({{"variable", r.variable}, {"rows", r.rows}});
  }
  return out;
}

prep::Preparation decode_preparation(const StoredNode& node) {
  prep::Preparation steps;
  if (const auto codes = node.find("missing_codes")) {
    if (!codes->json().is_object()) codes->fail("an object");
    // The loop takes only the names from the raw JSON and fetches each value again through
    // codes->at(name), since parsed needs a StoredNode to read the text and to name its place. The
    // object check above comes first because items() would also walk an array, giving its indexes
    // as names.
    for (auto& [name, _] : codes->json().items())
      steps.missing_codes[name] =
          parsed(codes->at(name), [](const std::string& t) { return prep::parse_missing_codes(t); });
  }
  if (const auto computed = node.find("computed"))
    for (const auto& c : computed->elements()) steps.computed.push_back({c.at("name").text(), c.at("expression").text()});
  if (const auto recodes = node.find("recodes"))
    for (const auto& r : recodes->elements()) steps.recodes.push_back(decode_recode(r));
  if (const auto orders = node.find("category_orders")) {
    if (!orders->json().is_object()) orders->fail("an object");
    for (auto& [name, _] : orders->json().items())
      steps.category_orders[name] =
          parsed(orders->at(name), [](const std::string& t) { return prep::parse_category_order(t); });
  }
  if (const auto filters = node.find("filters")) {
    // The order of the stored array is the order of the filters, as with computed variables,
    // recodes and removed cells, which are also appended one by one.
    for (const auto& f : filters->elements())
      steps.filter.filters.push_back({f.at("name").text(), f.at("expression").text(), f.at("active").boolean()});
    // Required as soon as the filters member exists, even if its array is empty. Looking it up
    // with at rather than find makes a file with filters but no join fail instead of silently
    // combining them by a default rule.
    const auto join = node.at("filter_join");
    if (join.text() != "and" && join.text() != "or") join.fail("\"and\" or \"or\"");
    steps.filter.join = join.text() == "and" ? prep::FilterJoin::All : prep::FilterJoin::Any;
  }
  if (const auto weight = node.find("weight")) steps.weight = weight->text();
  if (const auto types = node.find("types")) {
    if (!types->json().is_object()) types->fail("an object");
    for (auto& [name, _] : types->json().items()) {
      const auto type = types->at(name);
      const std::string& t = type.text();
      // Types are kept as text, so this comparison is the one place where an unknown name is
      // caught. A new variable type has to be added to both the condition and the message, or
      // projects using it can be saved but not reopened.
      if (t != kContinuous && t != kDatetime && t != kCategorical && t != kBinary && t != kLabel)
        type.fail("a variable type (continuous, datetime, categorical, binary or label)");
      steps.types[name] = t;
    }
  }
  if (const auto removed = node.find("removed"))
    for (const auto& r : removed->elements()) {
      // Starts with no rows and collects them one at a time, so that each entry is checked to be
      // an integer; the finished record is then moved into the list.
      prep::RemovedCells cells{r.at("variable").text(), {}};
      for (const auto& row : r.at("rows").elements()) cells.rows.push_back(row.integer());
      steps.removed.push_back(std::move(cells));
    }
  return steps;
}

}  // namespace morvane
