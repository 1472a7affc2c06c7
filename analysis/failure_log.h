#pragma once
// What an analysis reports when a test fails with an exception.

#include <exception>
#include <string>

namespace morvane {

// "{exception type}: {message}": what a caught exception tells of where it came from.
std::string failure_trace(const std::exception& error);

// The trace of the exception being handled, whatever its type (for one that is not a
// std::exception, its type name where the runtime knows it). Call it only inside a catch.
std::string current_failure_trace();

// Logs the trace at level ERROR as "An error occurred:\n{trace}"; it never prints.
void log_failure(const std::string& trace);

// The boundary of an analysis or a variable: returns what `work` returns, or `failed` after
// logging any exception it threw, standard or not, so that no worker thread can end the
// process.
template <class Work, class Result>
Result at_boundary(Work&& work, Result failed) {
  try {
    return work();
  } catch (...) {
    log_failure(current_failure_trace());
    return failed;
  }
}

}  // namespace morvane
