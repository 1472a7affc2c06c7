// The update server's answer as the update check reads it: the bounded JSON reader, then the
// offer's members, logged. Refusals throw std::runtime_error (or the JSON library's own
// exception for a member of the wrong kind); nothing may crash, and no logged line may carry
// a line break of the answer's own.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/log.h"
#include "desktop/update_check.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  morvane::log::set_sink([](morvane::log::Level, std::string_view, std::string_view message) {
    // "Changelog:\n{changelog}" holds the one line break of its own form.
    const std::string_view rest = message.starts_with("Changelog:\n") ? message.substr(11) : message;
    if (rest.find('\n') != std::string_view::npos || rest.find('\r') != std::string_view::npos) __builtin_trap();
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    morvane::parse_update_answer(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const nlohmann::json::exception&) {
  } catch (const std::runtime_error&) {
  }
  return 0;
}
