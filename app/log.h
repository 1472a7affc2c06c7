#pragma once
// The program's log: "demo.log" in the program's files folder, appended to, INFO and above.
// Each line reads "{time} LEVEL:component:message", the time in UTC as
// "2027-01-02T14:32:05.120Z". A file that grows past its bound is rotated: it becomes
// "{path}.1" (replacing an older one) and a new file starts, so the log never takes more than
// twice the bound on disk. Safe to call from any thread.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace morvane::log {

enum class Level { Debug, Info, Warning, Error };

inline constexpr size_t kMaxLogBytes = size_t{2} << 20;

// Opens (appending) the log file; until then lines go nowhere but to the sink.
void open(const std::string& path, size_t max_bytes = kMaxLogBytes);
void close();

// An extra receiver of every written line (tests use it to read what was logged).
using Sink = std::function<void(Level, std::string_view component, std::string_view message)>;
void set_sink(Sink sink);

void write(Level level, std::string_view component, std::string_view message);

inline void debug(std::string_view c, std::string_view m) { write(Level::Debug, c, m); }
inline void info(std::string_view c, std::string_view m) { write(Level::Info, c, m); }
inline void warning(std::string_view c, std::string_view m) { write(Level::Warning, c, m); }
inline void error(std::string_view c, std::string_view m) { write(Level::Error, c, m); }

std::string_view level_name(Level level);

// `text` from outside the program (a server's answer, a client's request, a file's value) made
// safe for one log line: control characters become escapes (\n, \r, \t, \xNN) and a
// backslash doubles, so such text can never write a line of its own.
std::string escaped(std::string_view text);

}  // namespace morvane::log
