#pragma once
// Optional fields are stored only when present: an absent member reads back as an absent
// field, so the presence of each field survives the round trip.

#include <optional>
#include <string_view>

#include "project/stored_node.h"

namespace morvane {

struct AsStored {
  template <class T>
  StoredJson operator()(const T& value) const { return value; }
};

template <class T, class Encode = AsStored>
void write_optional(StoredJson& out, const char* key, const std::optional<T>& value, Encode encode = {}) {
  if (value) out[key] = encode(*value);
}

template <class Decode>
auto read_optional(const StoredNode& node, std::string_view key, Decode decode)
    -> std::optional<decltype(decode(node))> {
  if (const auto member = node.find(key)) return decode(*member);
  return std::nullopt;
}

// Decoders of the plain kinds, for read_optional.
inline std::string stored_text(const StoredNode& n) { return n.text(); }
inline bool stored_boolean(const StoredNode& n) { return n.boolean(); }
inline double stored_number(const StoredNode& n) { return n.number(); }
inline StoredJson stored_object(const StoredNode& n) { return n.take_object(); }

}  // namespace morvane
