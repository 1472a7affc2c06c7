/*
 * Turns a column into a stored record and back. Encoding copies the cells into byte strings, and
 * writes the mask and the labels when the column needs them. Decoding reads the kind and the cell
 * count first, because that count then decides how long each fixed-width byte string must be, and
 * it checks values against the kind before a Column is built. A failed check is reported through
 * the node that holds the bad value. Stored labels are applied last, by copying the cells into a
 * new column.
 */
#include "project/column_codec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

namespace morvane {
namespace {

static_assert(std::endian::native == std::endian::little,
              "project files store numbers little-endian; a big-endian host needs byte swaps here");

// decode_kind accepts these kinds and no others, so a kind missing here could be written but not
// read back.
constexpr std::array kKinds{ValueKind::Integer, ValueKind::Float, ValueKind::Boolean,
                            ValueKind::Text,    ValueKind::Date,  ValueKind::DateTime};

template <class T>
StoredJson::binary_t pack(const std::vector<T>& values) {
  std::vector<uint8_t> bytes(values.size() * sizeof(T));
  // An empty vector may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!bytes.empty()) std::memcpy(bytes.data(), values.data(), bytes.size());
  return StoredJson::binary_t(std::move(bytes));
}

// Dividing the byte length, instead of multiplying the count, keeps a huge stored count from
// overflowing, and the vector is allocated after the check. For three 8-byte values, 24 bytes
// pass, 25 fail on the remainder and 16 fail because they hold two.
template <class T>
std::vector<T> unpack(const StoredNode& node, size_t count) {
  const auto& bytes = node.bytes();
  if (bytes.size() % sizeof(T) != 0 || bytes.size() / sizeof(T) != count)
    node.fail(sizeof(T) == 1 ? "a byte string of " + std::to_string(count) + " bytes"
                             : "a byte string of " + std::to_string(count) + " values of " + std::to_string(sizeof(T)) +
                                   " bytes");
  std::vector<T> values(count);
  if (count) std::memcpy(values.data(), bytes.data(), bytes.size());
  return values;
}

ValueKind decode_kind(const StoredNode& node) {
  const auto& name = node.text();
  for (ValueKind kind : kKinds)
    if (kind_name(kind) == name) return kind;
  node.fail("a value kind (integer, float, boolean, text, date or datetime)");
}

// An absent mask gives an empty vector, not one of `count` zeros.
std::vector<uint8_t> decode_mask(const StoredNode& column, size_t count) {
  const auto node = column.find("missing");
  if (!node) return {};
  auto mask = unpack<uint8_t>(*node, count);
  if (std::any_of(mask.begin(), mask.end(), [](uint8_t m) { return m > 1; })) node->fail("a mask of 0 and 1 bytes");
  return mask;
}

Column decode_texts(const StoredNode& column, size_t count, std::vector<uint8_t> missing) {
  const auto ends = unpack<uint64_t>(column.at("values"), count);
  const auto chars_node = column.at("chars");
  const auto& chars = chars_node.bytes();
  // Equal neighbours are allowed, since an empty text ends where the previous one did: "ab", "",
  // "c" are stored as "abc" with ends 2, 2, 3. Once the order holds, the last end is the largest
  // and the one bound check covers them all.
  if (!std::is_sorted(ends.begin(), ends.end()) || (!ends.empty() && ends.back() > chars.size()))
    column.at("values").fail("ascending end offsets within the text bytes");
  return Column::from_text_storage(std::string(chars.begin(), chars.end()), ends, std::move(missing));
}

Column decode_integers(const StoredNode& column, ValueKind kind, size_t count, std::vector<uint8_t> missing) {
  const auto node = column.at("values");
  auto values = unpack<int64_t>(node, count);
  const auto outside = [&](int64_t lo, int64_t hi) {
    return std::any_of(values.begin(), values.end(), [&](int64_t v) { return v < lo || v > hi; });
  };
  // The mask is not consulted, so the value stored under a missing cell must be in range too.
  if (kind == ValueKind::Boolean && outside(0, 1)) node.fail("boolean cells of 0 and 1");
  if (kind == ValueKind::Date && outside(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()))
    node.fail("dates within the calendar's range");
  return Column::from_int_storage(kind, std::move(values), std::move(missing));
}

// The same cells under the stored row labels.
Column relabel(const Column& cells, const std::vector<int64_t>& labels) {
  Column out(cells.kind());
  out.reserve(cells.size());
  for (size_t i = 0; i < cells.size(); ++i) out.append(cells.at(i), labels[i]);
  return out;
}

}  // namespace

StoredJson encode_column(const Column& column) {
  const size_t n = column.size();
  // Six is the most a column can need: a text column with missing cells and its own labels.
  StoredJson j = object_with_room(6);
  j["kind"] = kind_name(column.kind());
  j["size"] = n;
  if (column.kind() == ValueKind::Float) {
    j["values"] = pack(column.float_data());
  } else if (column.kind() == ValueKind::Text) {
    std::string chars;
    std::vector<uint64_t> ends(n);
    for (size_t i = 0; i < n; ++i) ends[i] = chars.append(column.text(i)).size();
    j["values"] = pack(ends);
    j["chars"] = StoredJson::binary_t(std::vector<uint8_t>(chars.begin(), chars.end()));
  } else {
    j["values"] = pack(column.int_data().to_vector());
  }
  // Float columns get no mask and decode_column looks for none, so whatever marks a missing float
  // has to be in its double.
  if (column.kind() != ValueKind::Float && column.missing_count() > 0) {
    std::vector<uint8_t> mask(n);
    for (size_t i = 0; i < n; ++i) mask[i] = column.is_missing(i) ? 1 : 0;
    j["missing"] = pack(mask);
  }
  if (!column.has_default_labels()) {
    std::vector<int64_t> labels(n);
    for (size_t i = 0; i < n; ++i) labels[i] = column.label(i);
    j["labels"] = pack(labels);
  }
  return j;
}

Column decode_column(const StoredNode& node) {
  const ValueKind kind = decode_kind(node.at("kind"));
  const auto size_node = node.at("size");
  const int64_t size = size_node.integer();
  // Checked before the cast, which would turn -1 into an enormous count.
  if (size < 0) size_node.fail("a count of cells");
  const auto count = static_cast<size_t>(size);
  Column cells = kind == ValueKind::Float ? Column::from_doubles(unpack<double>(node.at("values"), count))
                 : kind == ValueKind::Text ? decode_texts(node, count, decode_mask(node, count))
                                           : decode_integers(node, kind, count, decode_mask(node, count));
  if (const auto labels = node.find("labels")) return relabel(cells, unpack<int64_t>(*labels, count));
  return cells;
}

}  // namespace morvane
