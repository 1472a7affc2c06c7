/*
 * Turns a caught exception into a text of its type and message, and sends such a text to standard
 * error and the log.
 */
#include "stats/statanalysis/failure_log.h"

#include <cxxabi.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <typeinfo>

#include "app/log.h"

namespace morvane {

std::string failure_trace(const std::exception& error) {
  int status = 0;
  // The demangler's buffer comes from malloc, hence std::free as deleter.
  const std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status), &std::free);
  return std::string(status == 0 ? demangled.get() : typeid(error).name()) + ": " + error.what();
}

void log_failure(const std::string& trace) {
  std::cerr << trace << '\n';
  log::error("statanalysis", "An error occurred:\n" + trace);
}

}  // namespace morvane
