#pragma once
// Which pairs of variables the quick statistics test: every pair i < j of the chosen usable
// variables (neither a label nor a datetime variable), in the order of the variable list,
// first with second, first with third, and so on, then second with third, ... A wide table
// has millions of them, so they are counted and found by their place, never listed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "analysis/statvar.h"

namespace morvane {

// True for a variable the quick statistics pair with others: neither a label nor a date, and
// with two values or more to compare (one left constant, as a filter on sex leaves sex,
// gives no test, only a failure).
bool quick_usable(const Statvar& v);

// The number of pairs of n variables: n (n - 1) / 2.
constexpr uint64_t pair_count(uint64_t n) { return n < 2 ? 0 : n * (n - 1) / 2; }

class QuickPairs {
 public:
  // The pairs of the usable variables among `chosen` (places in `variables`; every place
  // when empty), at most `max_pairs` of them (0: all): the first ones in pair order.
  explicit QuickPairs(const std::vector<StatvarPtr>& variables, const std::vector<uint32_t>& chosen = {},
                      uint64_t max_pairs = 0);

  uint64_t size() const { return size_; }
  // Pair k as places in the variable list, first < second (k < size()).
  std::pair<uint32_t, uint32_t> at(uint64_t k) const;
  // The places of the variables that take part, in list order.
  const std::vector<uint32_t>& members() const { return members_; }

 private:
  std::vector<uint32_t> members_;
  std::vector<uint64_t> row_starts_;  // the index of each member's first pair, then the total
  uint64_t size_ = 0;
};

// The places in `variables` of the named ones, in list order; throws std::invalid_argument
// "Unknown variables: a, b" naming every name that is not a variable.
std::vector<uint32_t> places_of(const std::vector<StatvarPtr>& variables, const std::vector<std::string>& names);

}  // namespace morvane
