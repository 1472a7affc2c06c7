/*
 * Numbers the pairs of usable variables without storing them. The constructor filters the chosen
 * places into members_ and notes at which number each member's row of pairs begins; at() searches
 * those starts to turn a number back into two places. places_of gives the sorted, distinct places
 * the constructor expects as `chosen`.
 */
#include "analysis/quick_pairs.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <unordered_map>

namespace morvane {

namespace {

// Missing cells are skipped, so an empty or wholly missing column gives false, like a constant
// one.
bool has_two_values(const Column& c) {
  std::optional<Value> first;
  for (size_t i = 0; i < c.size(); ++i) {
    if (c.is_missing(i)) continue;
    Value value = c.at(i);
    if (!first) first = std::move(value);
    else if (value != *first) return true;
  }
  return false;
}

}  // namespace

bool quick_usable(const Statvar& v) {
  return v.type != kLabel && v.type != kDatetime && has_two_values(v.data);
}

QuickPairs::QuickPairs(const std::vector<StatvarPtr>& variables, const std::vector<uint32_t>& chosen,
                       uint64_t max_pairs) {
  std::vector<uint32_t> places = chosen;
  if (chosen.empty()) {
    places.resize(variables.size());
    std::iota(places.begin(), places.end(), 0u);
  }
  // The order of `chosen` is kept, so it must ascend for at() to return first < second.
  for (uint32_t p : places)
    if (quick_usable(*variables.at(p))) members_.push_back(p);
  const uint64_t n = members_.size();
  row_starts_.reserve(n + 1);
  uint64_t start = 0;
  for (uint64_t i = 0; i < n; ++i) {
    row_starts_.push_back(start);
    // Member i pairs with the n - 1 - i members after it: four members give the starts 0, 3, 5, 6,
    // then the total 6.
    start += n - 1 - i;
  }
  row_starts_.push_back(start);
  size_ = max_pairs ? std::min(start, max_pairs) : start;
}

std::pair<uint32_t, uint32_t> QuickPairs::at(uint64_t k) const {
  // The last row that starts at or before k holds pair k.
  const auto row = std::upper_bound(row_starts_.begin(), row_starts_.end(), k) - row_starts_.begin() - 1;
  const uint64_t i = static_cast<uint64_t>(row);
  // With four members, k = 4 falls in row 1, which starts at 3, so the second member is 1 + 1 + (4
  // - 3) = 3.
  return {members_[i], members_[i + 1 + (k - row_starts_[i])]};
}

std::vector<uint32_t> places_of(const std::vector<StatvarPtr>& variables, const std::vector<std::string>& names) {
  std::unordered_map<std::string, uint32_t> place;
  // emplace leaves an existing entry alone, so of two variables with one name the first is found.
  for (uint32_t i = 0; i < variables.size(); ++i) place.emplace(variables[i]->name, i);
  std::vector<uint32_t> out;
  std::string unknown;
  for (const auto& name : names) {
    const auto it = place.find(name);
    if (it == place.end()) unknown += (unknown.empty() ? "" : ", ") + name;
    else out.push_back(it->second);
  }
  if (!unknown.empty()) throw std::invalid_argument("Unknown variables: " + unknown);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace morvane
