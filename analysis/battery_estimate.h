#pragma once
// How long quick statistics will take, told before they start: a wide table has millions of
// pairs, and the user is asked before a battery that size. The time per pair is measured on
// a few pairs spread over the battery (the kinds of test differ in cost), then scaled to the
// pairs chosen and the threads that run them.

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/quick_pairs.h"

namespace morvane {

// Above this many pairs the desktop program asks before it starts.
inline constexpr uint64_t kAskAbovePairs = 100'000;

// Seconds one thread takes per pair: `samples` pairs spread evenly over `pairs`, each tested
// and drawn as the desktop program does. 0 for no pairs.
double measure_seconds_per_pair(const std::vector<StatvarPtr>& variables, const QuickPairs& pairs, double width,
                                unsigned samples = 24);

// About how long `pairs` pairs take on `threads` threads at `seconds_per_pair` each.
double battery_seconds(uint64_t pairs, double seconds_per_pair, unsigned threads);

// "less than a minute", "about 1 minute", "about 7 minutes", "about 1 hour 5 minutes",
// "about 3 hours": rounded to whole minutes, hours from 60 minutes on.
std::string duration_text(double seconds);

}  // namespace morvane
