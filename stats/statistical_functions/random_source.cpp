#include "stats/statistical_functions/random_source.h"

namespace morvane::random_source::detail {

std::mutex& mutex() {
  static std::mutex m;
  return m;
}

std::mt19937_64& generator() {
  static std::mt19937_64 g = [] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
    return std::mt19937_64(seed);
  }();
  return g;
}

}  // namespace morvane::random_source::detail
