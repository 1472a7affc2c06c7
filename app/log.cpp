#include "app/log.h"

#include <fmt/format.h>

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

std::string escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (byte < 0x20 || byte == 0x7f) out += fmt::format("\\x{:02x}", byte);
    else out += c;
  }
  return out;
}

void open(const std::string& path) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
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
  if (s.sink) s.sink(level, component, message);
  if (s.file.is_open()) {
    s.file << level_name(level) << ':' << component << ':' << message << '\n';
    s.file.flush();
  }
}

}  // namespace morvane::log
