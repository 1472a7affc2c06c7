/*
 * Takes the log's sink on construction and keeps each message as one line for tests to search or
 * copy. The sink points at this object, so it must not be copied or moved, and the mutex guards
 * the lines while messages arrive. The end of its life leaves an empty sink, not the one before,
 * so captures do not nest.
 */
#pragma once
// Collects what the log writes while it lives.

#include <mutex>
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
  // Returns a copy, so the caller reads it without holding the lock.
  std::vector<std::string> snapshot() {
    std::lock_guard lock(mutex);
    return lines;
  }
};

}  // namespace morvane::testing
