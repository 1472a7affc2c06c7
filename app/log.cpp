/*
 * Hands each line of INFO or above to an optional sink and then to an append-mode file, both kept
 * in one State behind a mutex.
 */
#include "app/log.h"

#include <fstream>
#include <mutex>

namespace morvane::log {
namespace {

struct State {
  std::mutex mutex;
  std::ofstream file;
  Sink sink;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

std::string_view level_name(Level level) {
  switch (level) {
    case Level::Debug: return "DEBUG";
    case Level::Info: return "INFO";
    case Level::Warning: return "WARNING";
    case Level::Error: return "ERROR";
  }
  return "INFO";
}

void open(const std::string& path) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // Opening a stream that is already open fails, so switching files needs the close first.
  if (s.file.is_open()) s.file.close();
  s.file.open(path, std::ios::app);
}

void close() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.file.close();
}

void set_sink(Sink sink) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.sink = std::move(sink);
}

void write(Level level, std::string_view component, std::string_view message) {
  if (level < Level::Info) return;
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // The sink runs with the mutex held, so it must not call back into this log: the mutex is not
  // recursive.
  if (s.sink) s.sink(level, component, message);
  if (s.file.is_open()) {
    s.file << level_name(level) << ':' << component << ':' << message << '\n';
    // Flushing per line keeps what was logged even if the process crashes right after.
    s.file.flush();
  }
}

}  // namespace morvane::log
