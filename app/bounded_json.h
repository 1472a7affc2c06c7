#pragma once
// Reading JSON text from files and answers the program does not control (figure descriptions,
// config.json, the update server's answer) into an ordered tree, with the nesting bounded
// while the text is read: nothing past the limit is built, so neither building the tree nor
// copying, printing or freeing it later can recurse deeper than the limit.
//
// Objects keep their members in the order written; a key given twice keeps its first place
// and its last value. Each container is made whole, with room for all its members, when it
// closes, so no member is ever copied while its parent grows.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

namespace morvane {

inline constexpr std::size_t kJsonMaxDepth = 512;  // far more than figures or settings nest

struct JsonReadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Valid JSON past the nesting or value limit.
struct JsonLimitError : JsonReadError {
  using JsonReadError::JsonReadError;
};

// The single JSON value `text` holds; throws JsonReadError naming what is wrong, and
// JsonLimitError where the text nests deeper than `max_depth` arrays and objects or holds more
// than `max_values` values (containers included), before those are built.
nlohmann::ordered_json read_json(std::string_view text, std::size_t max_depth = kJsonMaxDepth,
                                 std::size_t max_values = SIZE_MAX);

}  // namespace morvane
