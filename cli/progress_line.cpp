/*
 * Redraws a progress line from a background thread that adds up queued tokens at each wake-up,
 * until the destructor sets done_, joins the thread and clears the line.
 */
#include "cli/progress_line.h"

#include <unistd.h>

#include <cstdio>

namespace morvane::cli {

ProgressLine::ProgressLine(std::string label, long maximum) : label_(std::move(label)), maximum_(maximum) {
  if (isatty(STDERR_FILENO)) poller_ = std::thread([this] { poll(); });
}

ProgressLine::~ProgressLine() {
  if (!poller_.joinable()) return;
  {
    // Set under the mutex, so that the poller cannot miss the change between testing done_ and
    // going to sleep.
    std::scoped_lock lock(mutex_);
    done_ = true;
  }
  wake_.notify_one();
  poller_.join();
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
}

void ProgressLine::poll() {
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, std::chrono::milliseconds(100), [this] { return done_; })) {
    value_ += queue_.take();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const std::string text = progress_text(label_, value_, maximum_, elapsed);
    std::fprintf(stderr, "\r\033[K%s", text.c_str());
    std::fflush(stderr);
  }
}

}  // namespace morvane::cli
