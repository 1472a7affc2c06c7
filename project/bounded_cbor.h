#pragma once
// CBOR decoding with limits. A hostile stream may nest containers deeply enough to exhaust
// the decoder's stack, nest string chunks (which the standard forbids and the decoder would
// follow recursively), or declare millions of one-byte values that each take a tree node;
// all are refused before they cost more than the limits allow. The decoder can also be fed
// in pieces, and can have the first entries of the top map checked before anything else is
// built.

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace morvane {

struct CborLimits {
  size_t max_depth = 256;               // nested arrays and maps
  size_t max_values = size_t{64} << 20;  // values of any kind, containers included
};

struct CborError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Called with the item's head: the first `entries` entries of the top map (fewer when the map
// ends or a container value comes first), or a null when the item is no map. It throws to
// stop the decoding.
struct CborHeadCheck {
  size_t entries = 0;
  std::function<void(const nlohmann::ordered_json& head)> check;
};

// Fills `into` with up to `size` bytes and returns how many; 0 at the end.
using CborSource = std::function<size_t(uint8_t* into, size_t size)>;

// The single CBOR item filling `data`; throws CborError on malformed or oversized input.
nlohmann::ordered_json parse_cbor(std::span<const uint8_t> data, const CborLimits& limits = {});
nlohmann::ordered_json parse_cbor(const CborSource& source, const CborLimits& limits = {},
                                  const CborHeadCheck& head = {});

}  // namespace morvane
