/*
 * Keeps a thread-local pointer to the generator of the innermost live SeedScope; the constructor
 * saves and replaces it and the destructor restores it, so scopes must end in reverse order on the
 * thread that opened them.
 */
#include "stats/statistical_functions/random_source.h"

namespace morvane::random_source {
namespace {

thread_local std::mt19937_64* current = nullptr;

uint64_t splitmix64(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

}  // namespace

namespace detail {

std::mt19937_64& generator() {
  thread_local std::mt19937_64 unscoped(splitmix64(0));
  return current ? *current : unscoped;
}

}  // namespace detail

SeedScope::SeedScope(uint64_t seed) : generator_(splitmix64(seed)), outer_(current) { current = &generator_; }

SeedScope::~SeedScope() { current = outer_; }

uint64_t seed_from(uint64_t base, const std::vector<std::string_view>& parts) {
  uint64_t hash = 0xCBF29CE484222325ull;
  for (std::string_view part : parts) {
    for (unsigned char c : part) hash = (hash ^ c) * 0x100000001B3ull;
    // The end marker keeps the lists "ab", "c" and "a", "bc" from hashing the same bytes.
    hash = (hash ^ 0u) * 0x100000001B3ull;
  }
  return splitmix64(base ^ splitmix64(hash));
}

}  // namespace morvane::random_source
