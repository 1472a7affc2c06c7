#pragma once
// The progress line of a long command: "{label} - {percent}% (ETA: mm:ss)" redrawn in place
// on standard error every 100 ms, only when standard error is a terminal; elsewhere
// standard error stays silent.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "analysis/progress.h"

namespace morvane::cli {

class ProgressLine {
 public:
  ProgressLine(std::string label, long maximum);
  ~ProgressLine();  // clears the line
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // The control to hand to the worker: its tokens move this line.
  WorkerControl control() { return WorkerControl{&queue_, nullptr, 0}; }

 private:
  void poll();

  std::string label_;
  long maximum_;
  long value_ = 0;
  ProgressQueue queue_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::thread poller_;
};

}  // namespace morvane::cli
