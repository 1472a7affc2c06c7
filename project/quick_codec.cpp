/*
 * Stores quick statistics as columns of raw bytes, one column per field, so that a large number of
 * results costs a few byte strings instead of an object each. Encoding translates variable places
 * of the store into positions in the project's table; decoding checks the columns, rebuilds the
 * results on that table and sorts them by pair. Analyses kept whole are stored as a result place
 * with an analysis position, and have to be attached again by pair because sorting can move the
 * results.
 */
#include "project/quick_codec.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

namespace morvane {
namespace {

// The columns are copied to and from memory without converting the byte order.
static_assert(std::endian::native == std::endian::little,
              "project files store numbers little-endian; a big-endian host needs byte swaps here");

// How `sig` stores an optional significance.
constexpr uint8_t kNotSignificant = 0, kSignificant = 1, kNoSignificance = 2;
// One more than the highest test value accepted when reading. It has to grow with QuickTest, or
// files holding a new test will be refused.
constexpr uint8_t kQuickTests = 7;

// Value k occupies the bytes from k * sizeof(T): for uint32_t, result 2 fills bytes 8 to 11. T
// sets the stored width and must be the same type that values_of uses for this column.
template <class T, class Field>
StoredJson::binary_t column_of(const QuickResults& results, Field field) {
  std::vector<uint8_t> bytes(results.size() * sizeof(T));
  for (size_t k = 0; k < results.size(); ++k) {
    const T value = field(results[k]);
    std::memcpy(bytes.data() + k * sizeof(T), &value, sizeof(T));
  }
  return StoredJson::binary_t(std::move(bytes));
}

template <class T>
std::vector<T> values_of(const StoredNode& node, size_t count) {
  const auto& bytes = node.bytes();
  // The length must match exactly, so 3 doubles need 24 bytes. This also guarantees that all
  // columns have the same number of values, and the loops can use one index for them.
  if (bytes.size() != count * sizeof(T))
    node.fail("a byte string of " + std::to_string(count) + " values of " + std::to_string(sizeof(T)) + " bytes");
  std::vector<T> values(count);
  // An empty vector may return a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (count) std::memcpy(values.data(), bytes.data(), bytes.size());
  return values;
}

}  // namespace

StoredJson encode_quick_results(const QuickResults& results, const VariablePositions& variables,
                                const AnalysisPositions& analyses) {
  // A result names its variables by place in the store's own list, which can differ from the
  // file's table. If place 0 holds the variable written at position 4, the column gets 4. A
  // variable that was not collected beforehand makes at throw.
  const auto position = [&](uint32_t place) {
    return static_cast<uint32_t>(variables.at(results.variables().at(place).get()));
  };
  StoredJson kept = StoredJson::array();
  // Here k is the result's place in the order in which the columns are written.
  for (const auto& [k, whole] : results.kept()) kept.push_back({k, analyses.at(whole.get())});
  StoredJson lines = StoredJson::array();
  for (const auto& line : results.lines()) lines.push_back(line);
  StoredJson j = object_with_room(11);
  j["width"] = results.width();
  j["q_tests"] = results.q_tests();
  j["size"] = results.size();
  j["first"] = column_of<uint32_t>(results, [&](const QuickResult& r) { return position(r.first); });
  j["second"] = column_of<uint32_t>(results, [&](const QuickResult& r) { return position(r.second); });
  j["test"] = column_of<uint8_t>(results, [](const QuickResult& r) { return static_cast<uint8_t>(r.test); });
  j["sig"] = column_of<uint8_t>(results, [](const QuickResult& r) {
    return r.sig_p ? (*r.sig_p ? kSignificant : kNotSignificant) : kNoSignificance;
  });
  j["p"] = column_of<double>(results, [](const QuickResult& r) { return r.p_value; });
  j["q"] = column_of<double>(results, [](const QuickResult& r) { return r.q_value; });
  j["kept"] = std::move(kept);
  j["lines"] = std::move(lines);
  return j;
}

QuickResults decode_quick_results(const StoredNode& node, const std::vector<StatvarPtr>& variables,
                                  const std::vector<StatAnalysisPtr>& analyses) {
  const auto size_node = node.at("size");
  const int64_t size = size_node.integer();
  if (size < 0) size_node.fail("a count of results");
  const auto count = static_cast<size_t>(size);
  const auto first = values_of<uint32_t>(node.at("first"), count);
  const auto second = values_of<uint32_t>(node.at("second"), count);
  const auto test = values_of<uint8_t>(node.at("test"), count);
  const auto sig = values_of<uint8_t>(node.at("sig"), count);
  const auto p = values_of<double>(node.at("p"), count);
  const auto q = values_of<double>(node.at("q"), count);
  // The raw numbers are all checked before any result is built, since the positions will index the
  // variables and the test byte is cast straight to an enum.
  for (size_t k = 0; k < count; ++k) {
    if (first[k] >= variables.size() || second[k] >= variables.size())
      node.at(first[k] >= variables.size() ? "first" : "second").fail("positions in the table of variables");
    if (test[k] >= kQuickTests) node.at("test").fail("quick statistics tests (0 to 6)");
    if (sig[k] > kNoSignificance) node.at("sig").fail("significance bytes of 0, 1 or 2");
  }

  std::vector<QuickResult> results(count);
  for (size_t k = 0; k < count; ++k) {
    QuickResult& r = results[k];
    r.first = first[k];
    r.second = second[k];
    r.test = static_cast<QuickTest>(test[k]);
    // For the third value sig_p is left unset, which keeps "no significance" apart from "not
    // significant".
    if (sig[k] != kNoSignificance) r.sig_p = sig[k] == kSignificant;
    r.p_value = p[k];
    r.q_value = q[k];
  }
  // Kept analyses by their pair: the results are put in pair order below.
  std::vector<std::pair<uint64_t, StatAnalysisPtr>> kept;
  // The stored place counts in the file's order, so the pair has to be taken now, while results
  // still has that order.
  for (const auto& entry : node.at("kept").elements()) {
    const auto pair = entry.elements();
    if (pair.size() != 2) entry.fail("a result place and an analysis position");
    kept.emplace_back(results[pair[0].reference(count, "quick results")].pair(),
                      analyses[pair[1].reference(analyses.size(), "analysis")]);
  }
  // The store finds a result by its pair, so it keeps them in pair order; the file's table of
  // variables may list them in another order than the work's.
  const auto by_pair = [](const QuickResult& a, const QuickResult& b) { return a.pair() < b.pair(); };
  // Results that are already in order skip the sort; the stable sort leaves results of equal pairs
  // in their file order.
  if (!std::is_sorted(results.begin(), results.end(), by_pair))
    std::stable_sort(results.begin(), results.end(), by_pair);

  // The store is given the file's whole table of variables, so the positions read above serve as
  // its places without another translation.
  QuickResults out(variables, node.at("width").number());
  for (const auto& r : results) out.add(r);
  out.set_q_tests(static_cast<int>(node.at("q_tests").integer()));
  // A result stored at place 0 may now be at place 3; find gives its present place for the pair,
  // and the analysis is attached there.
  for (const auto& [pair, whole] : kept)
    if (const auto k = out.find(pair)) out.keep(*k, whole);
  // Optional, so a record without this member still opens, and the store keeps the lines it was
  // constructed with.
  if (const auto lines = node.find("lines")) {
    std::vector<std::string> texts;
    for (const auto& line : lines->elements()) texts.push_back(line.text());
    out.set_lines(std::move(texts));
  }
  return out;
}

}  // namespace morvane
