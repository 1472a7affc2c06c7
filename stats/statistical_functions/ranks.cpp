#include "stats/statistical_functions/ranks.h"

#include <algorithm>
#include <numeric>

namespace morvane {

namespace {

std::vector<size_t> ascending_order(std::span<const double> values) {
  std::vector<size_t> order(values.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return values[a] < values[b]; });
  return order;
}

// Calls run(first, last) for every run [first, last) of equal values in sorted order.
template <class Run>
void for_each_tied_run(std::span<const double> values, const std::vector<size_t>& order, Run run) {
  for (size_t first = 0; first < order.size();) {
    size_t last = first + 1;
    while (last < order.size() && values[order[last]] == values[order[first]]) ++last;
    run(first, last);
    first = last;
  }
}

}  // namespace

std::vector<double> average_ranks(std::span<const double> values) {
  const auto order = ascending_order(values);
  std::vector<double> ranks(values.size());
  for_each_tied_run(values, order, [&](size_t first, size_t last) {
    const double rank = (first + 1 + last) / 2.0;  // mean of ranks first+1 .. last
    for (size_t i = first; i < last; ++i) ranks[order[i]] = rank;
  });
  return ranks;
}

double tie_sum(std::span<const double> values) {
  const auto order = ascending_order(values);
  double sum = 0;
  for_each_tied_run(values, order, [&](size_t first, size_t last) {
    const double t = static_cast<double>(last - first);
    sum += t * t * t - t;
  });
  return sum;
}

}  // namespace morvane
