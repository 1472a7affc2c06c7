#pragma once
// CBOR decoding with limits. A hostile stream may nest containers deeply enough to exhaust
// the decoder's stack, or declare millions of one-byte values that each take a tree node;
// both are refused before they cost more than the limits allow.

#include <cstdint>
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

// The single CBOR item filling `data`; throws CborError on malformed or oversized input.
nlohmann::ordered_json parse_cbor(std::span<const uint8_t> data, const CborLimits& limits = {});

}  // namespace morvane
