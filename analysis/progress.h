#pragma once
// How a worker reports and how it is stopped. A worker posts one token per finished step
// into a `ProgressQueue`, from any of its threads; its owner takes the tokens when it polls
// (the desktop program every 100 ms, the command line for its progress line). The owner
// sets a `StopRequest`; the worker checks it between steps, never inside one.

#include <atomic>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <string>

namespace morvane {

class ProgressQueue {
 public:
  void post(int tokens = 1);
  // The sum of the tokens posted since the last call.
  int take();

 private:
  std::mutex mutex_;
  std::deque<int> tokens_;
};

class StopRequest {
 public:
  void request() { flag_.store(true, std::memory_order_relaxed); }
  bool requested() const { return flag_.load(std::memory_order_relaxed); }

 private:
  std::atomic<bool> flag_{false};
};

// "{label} - {percent, 0 decimals}% ({time text})": the time text is "ETA: {mm}m:{ss}s" for a
// remaining time of (maximum - value) x elapsed / value, cut to whole seconds, or "ETA: ..."
// while the value is 0.
std::string progress_text(const std::string& label, long value, long maximum, double elapsed_seconds);

// Thrown inside a long step that checks for a stop of its own (the predictor search), so the
// step ends early; the worker reports it as stopped, not as a failure.
struct WorkStopped : std::runtime_error {
  WorkStopped() : std::runtime_error("Stopped on request.") {}
};

// What a worker is given besides its input; every member may be left empty.
struct WorkerControl {
  ProgressQueue* progress = nullptr;
  const StopRequest* stop = nullptr;
  unsigned threads = 0;  // 0: one per core

  void post(int tokens = 1) const {
    if (progress) progress->post(tokens);
  }
  bool stop_requested() const { return stop && stop->requested(); }
  void throw_if_stopped() const {
    if (stop_requested()) throw WorkStopped();
  }
};

}  // namespace morvane
