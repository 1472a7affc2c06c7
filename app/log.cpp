/*
 * Writes log lines to an optional sink and an appended file, with one mutex around the shared
 * state. Each write filters by level, calls the sink, then formats the line and rotates the file
 * first if the line would not fit. The file size is counted in memory, starting from the size
 * found on opening.
 */
#include "app/log.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace morvane::log {
namespace {

namespace fs = std::filesystem;

struct State {
  std::mutex mutex;
  std::ofstream file;
  std::string path;
  size_t max_bytes = kMaxLogBytes;
  size_t bytes = 0;  // in the file now
  Sink sink;
};

std::string timestamp() {
  const auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
  const auto seconds = std::chrono::time_point_cast<std::chrono::seconds>(now);
  const auto millis = (now - seconds).count();
  return fmt::format("{:%Y-%m-%dT%H:%M:%S}.{:03d}Z", fmt::gmtime(std::chrono::system_clock::to_time_t(seconds)),
                     static_cast<int>(millis));
}

// The full file becomes "{path}.1" and a new one starts; a failure keeps the present file.
void rotate(State& s) {
  // The file is closed before the rename because Windows may refuse to rename an open one.
  // Reopening in append mode keeps the old lines if the rename failed.
  s.file.close();
  std::error_code ec;
  fs::rename(s.path, s.path + ".1", ec);
  s.file.open(s.path, std::ios::app);
  // After a failed rename the count stays, so the next line that does not fit tries to rotate
  // again.
  s.bytes = ec ? s.bytes : 0;
}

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
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass for control
    // characters; as unsigned they are copied unchanged.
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

void open(const std::string& path, size_t max_bytes) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (s.file.is_open()) s.file.close();
  s.path = path;
  s.max_bytes = max_bytes;
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  s.bytes = ec ? 0 : static_cast<size_t>(size);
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
  // The sink runs with the mutex held, so it must not log or call set_sink, which would lock the
  // same mutex again. It receives lines even when no file is open.
  if (s.sink) s.sink(level, component, message);
  if (s.file.is_open()) {
    const std::string line = fmt::format("{} {}:{}:{}\n", timestamp(), level_name(level), component, message);
    // With a bound of 100 and 90 bytes present, a 10-byte line still fits and an 11-byte line
    // rotates. An empty file is not rotated, so a line longer than the bound is written whole.
    if (s.bytes > 0 && s.bytes + line.size() > s.max_bytes) rotate(s);
    s.file << line;
    s.file.flush();
    s.bytes += line.size();
  }
}

}  // namespace morvane::log
