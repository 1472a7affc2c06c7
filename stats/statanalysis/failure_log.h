#pragma once
// What an analysis reports when a test fails with an exception.

#include <exception>
#include <string>

namespace morvane {

// "{exception type}: {message}": what a caught exception tells of where it came from.
std::string failure_trace(const std::exception& error);

// Writes the trace to standard error and logs it as "An error occurred:\n{trace}".
void log_failure(const std::string& trace);

}  // namespace morvane
