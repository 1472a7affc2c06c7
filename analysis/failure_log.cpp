/*
 * Turns a caught exception into one line of type name and message, and writes such lines to the
 * log.
 */
#include "analysis/failure_log.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "app/log.h"

namespace morvane {
namespace {

std::string demangled(const char* name) {
  int status = 0;
  // __cxa_demangle allocates the result with malloc, hence std::free as the deleter. If it fails,
  // the raw name is returned.
  const std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                             &std::free);
  return status == 0 ? readable.get() : name;
}

}  // namespace

std::string failure_trace(const std::exception& error) {
  return demangled(typeid(error).name()) + ": " + error.what();
}

std::string current_failure_trace() {
  try {
    // Rethrows the exception being handled to learn its type; outside a catch this would end the
    // process.
    throw;
  } catch (const std::exception& e) {
    return failure_trace(e);
  } catch (...) {
    const std::type_info* type = abi::__cxa_current_exception_type();
    return (type ? demangled(type->name()) : std::string("unknown exception")) + ": not a standard exception";
  }
}

void log_failure(const std::string& trace) { log::error("statanalysis", "An error occurred:\n" + trace); }

}  // namespace morvane
