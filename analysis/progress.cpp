/*
 * Collects progress tokens from several threads under a lock and formats the progress line.
 */
#include "analysis/progress.h"

#include <fmt/format.h>

#include <algorithm>
#include <numeric>

namespace morvane {

void ProgressQueue::post(int tokens) {
  std::scoped_lock lock(mutex_);
  tokens_.push_back(tokens);
}

int ProgressQueue::take() {
  std::scoped_lock lock(mutex_);
  // Summing and clearing under one lock means a token posted meanwhile is counted at the next
  // call, neither lost nor doubled.
  const int sum = std::accumulate(tokens_.begin(), tokens_.end(), 0);
  tokens_.clear();
  return sum;
}

std::string progress_text(const std::string& label, long value, long maximum, double elapsed_seconds) {
  const double percent = maximum > 0 ? 100.0 * static_cast<double>(value) / static_cast<double>(maximum) : 0.0;
  std::string eta = "ETA: ...";
  if (value > 0) {
    // For 30 of 120 steps after 45 seconds, 90 x 45 / 30 gives 135 seconds, shown as 02m:15s at
    // 25%.
    const auto remaining = static_cast<long>(static_cast<double>(std::max(0L, maximum - value)) * elapsed_seconds /
                                             static_cast<double>(value));
    eta = fmt::format("ETA: {:02d}m:{:02d}s", remaining / 60, remaining % 60);
  }
  return fmt::format("{} - {:.0f}% ({})", label, percent, eta);
}

}  // namespace morvane
