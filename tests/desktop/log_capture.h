#pragma once
// Collects what the log writes while it lives.

#include <chrono>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "app/log.h"

namespace morvane::testing {

struct LogCapture {
  std::mutex mutex;
  std::vector<std::string> lines;  // "LEVEL:component:message"

  LogCapture() {
    log::set_sink([this](log::Level level, std::string_view component, std::string_view message) {
      std::lock_guard lock(mutex);
      lines.push_back(std::string(log::level_name(level)) + ':' + std::string(component) + ':' +
                      std::string(message));
    });
  }
  ~LogCapture() { log::set_sink({}); }

  bool contains(const std::string& part) {
    std::lock_guard lock(mutex);
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  // For lines another thread writes after the reply the test already holds
  // (a server logs a request once it has answered it).
  bool arrives(const std::string& part, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!contains(part)) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  std::vector<std::string> snapshot() {
    std::lock_guard lock(mutex);
    return lines;
  }
};

}  // namespace morvane::testing
